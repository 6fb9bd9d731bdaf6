// Compress+uncompress of JSON-like text: net's calls (per-thread streams, reset between
// calls) beside zlib's compress2/uncompress, which build their state on every call.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "net/compress.h"
#include "net/tests/support/sample_text.h"

namespace {

// One iteration is a full round trip that reuses the same packed and unpacked strings; && skips
// the uncompress when the compress fails.
void BM_CompressNet(benchmark::State& state) {
  std::string plain = net::testing::JsonLikeText(static_cast<std::size_t>(state.range(0)));
  std::string packed, unpacked;
  for (auto _ : state) {
    bool ok = net::Compress(plain, packed, -1) && net::UnCompress(packed, plain.size() + 100, unpacked);
    benchmark::DoNotOptimize(ok);
  }
  // Counts plain bytes per round trip: with 16 * 1024 that is 16384 bytes an iteration.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_CompressZlibOneShot(benchmark::State& state) {
  std::string plain = net::testing::JsonLikeText(static_cast<std::size_t>(state.range(0)));
  // Both buffers are sized once, the packed one to compressBound, so no call in the loop
  // allocates.
  std::string packed(compressBound(static_cast<uLong>(plain.size())), '\0');
  std::string unpacked(plain.size() + 100, '\0');
  for (auto _ : state) {
    // Reset each iteration, because compress2 replaces it with the compressed size and uncompress
    // must be given that size.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), -1);
    uLongf unpackedSize = static_cast<uLongf>(unpacked.size());
    int result = uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize,
                            reinterpret_cast<const Bytef*>(packed.data()), packedSize);
    // The result is kept only so the calls cannot be removed; a failure is never checked.
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_CompressNet)->Arg(1024)->Arg(16 * 1024);
BENCHMARK(BM_CompressZlibOneShot)->Arg(1024)->Arg(16 * 1024);

}  // namespace
