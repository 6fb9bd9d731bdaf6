// A frame built and read back, encrypted and compressed, beside the compression and AES
// calls of net alone on the same payload: the difference is what the frame code adds.
// Reported: the median over the rounds with the lowest and highest ("_lo", "_hi"), and
// "vs_limit_pct", the median against its limit (at most 100 meets it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/measure/spread.h"
#include "net/compress.h"
#include "net/crypto.h"
#include "nexa/frame_builder.h"
#include "nexa/frame_reader.h"
#include "nexa/rpc_envelope.h"

namespace {

const std::string kKey(16, 'k');

// JSON-like text that compresses about as well as the logon answers do.
std::string JsonLike(size_t size) {
  std::string text = "[";
  uint32_t x = 12345;
  while (text.size() < size) {
    x = x * 1103515245 + 12345;
    text += "{\"uid\":\"user" + std::to_string(x % 100000) + "\",\"time\":" + std::to_string(x) +
            ",\"token\":\"" + std::to_string(x * 2654435761u) + "\"},";
  }
  text.resize(size);
  return text;
}

constexpr int kRounds = 15;
constexpr int kFramesPerRound = 400;
// Goal: the frame code adds at most 10 % to the compression and AES calls it makes.
constexpr double kOverheadPctLimit = 10;

// The envelope of a logon answer, as the frames carry it.
nexalib::RpcEnvelope AnswerEnvelope() {
  nexalib::RpcEnvelope envelope;
  envelope._interface = "LogonProxy";
  envelope._method = "login";
  envelope.callType = nexalib::kCallResponse;
  envelope.seqId = 12;
  return envelope;
}

// Builds and reads back `count` frames of `body`; their time in nanoseconds.
double BuildAndRead(const std::string& body, int count) {
  const nexalib::RpcEnvelope envelope = AnswerEnvelope();
  size_t delivered = 0;
  nexalib::FrameReader reader(
      [&](int32_t, const nexalib::RpcEnvelope&, std::string_view b) { delivered += b.size(); });
  reader.SetSessionKey(kKey);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    const std::string frame = nexalib::BuildFrame(3, nexalib::PackMessage(envelope, body), true, kKey);
    if (reader.Feed(frame) != nexalib::FeedResult::kOk) return -1;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  return delivered == body.size() * static_cast<size_t>(count) ? ns : -1;
}

// The compression and AES calls of `count` frames alone, on the bytes a frame of `body`
// hands them (its envelope and body); their time in nanoseconds.
double NetCallsAlone(const std::string& body, int count) {
  const std::string plain = nexalib::PackMessage(AnswerEnvelope(), body);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    std::string deflated, inflated;
    if (!net::Compress(plain, deflated, -1)) return -1;
    const std::string decrypted = net::AesDecode(kKey, net::AesEncode(kKey, deflated), false);
    if (!net::UnCompress(decrypted, plain.size() + 100, inflated)) return -1;
    benchmark::DoNotOptimize(inflated.data());
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// The two in alternating rounds, so that both see the same state of the machine; each
// round gives what the frame code adds, in % of the calls alone.
void BM_Frame_BesideNetCallsAlone(benchmark::State& state) {
  const std::string body = JsonLike(static_cast<size_t>(state.range(0)));
  std::vector<double> frameUs, aloneUs, overheadPct;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const bool frameFirst = round % 2 == 0;
      const double first = frameFirst ? BuildAndRead(body, kFramesPerRound) : NetCallsAlone(body, kFramesPerRound);
      const double second = frameFirst ? NetCallsAlone(body, kFramesPerRound) : BuildAndRead(body, kFramesPerRound);
      const double frame = frameFirst ? first : second;
      const double alone = frameFirst ? second : first;
      if (frame < 0 || alone < 0) {
        state.SkipWithError("a frame was lost or broken");
        return;
      }
      frameUs.push_back(frame / kFramesPerRound / 1000);
      aloneUs.push_back(alone / kFramesPerRound / 1000);
      overheadPct.push_back(100 * (frame - alone) / alone);
    }
  }
  measure::Report(state, "frame_us", frameUs);
  measure::Report(state, "calls_alone_us", aloneUs);
  measure::Report(state, "adds_pct", overheadPct);
  state.counters["vs_limit_pct"] = 100 * measure::SpreadOf(overheadPct).median / kOverheadPctLimit;
}

BENCHMARK(BM_Frame_BesideNetCallsAlone)->Arg(1024)->Arg(64 * 1024)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
