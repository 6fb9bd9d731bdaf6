/*
 * Runs a private gateway program for one test and controls it through files and HTTP. Start checks
 * VELKOR_GATEWAY, makes a temporary folder with an empty fault file and launches the program on
 * ports chosen by the system. It then polls until the program writes its two ports to a file.
 * After that, SetFaults rewrites the fault file, and Get sends HTTP control calls to the gateway's
 * HTTP port, which Stats, CallCount, Push and Drop build on. Quit asks the gateway to stop and
 * reaps the process. The destructor calls Quit and removes the folder.
 */
#include "velkor/tests/channel/support/gateway_process.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "base/strings.h"
#include "net/fetch_url.h"

namespace channel_test {
namespace {

// Time limit for each HTTP control call to the gateway.
constexpr int kControlTimeoutMs = 5000;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // The text is written to a side file and renamed over the target, so the gateway reading `path`
  // meets the complete new contents and never a half-written file.
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::filesystem::rename(partial, path);
}

// Joins the directives one per line, each ending in a newline. An empty list gives an empty file,
// which clears every fault set through the file.
std::string Lines(const std::vector<std::string>& directives) {
  std::string text;
  for (const std::string& directive : directives) text += directive + "\n";
  return text;
}

}  // namespace

// Checks the condition at least once, even with a zero timeout. A condition that first holds after
// the deadline still counts if it is seen before the next deadline check. With the 5 s default and
// 2 ms sleeps, that is at most about 2500 polls.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::filesystem::path MakeTempFolder(const std::string& prefix) {
  static std::atomic<int> counter{0};
  std::random_device random;
  // The process-wide counter keeps two folders made in the same run apart even if random_device
  // repeats a value.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (prefix + "-" + std::to_string(random()) + "-" + std::to_string(counter++));
  // This is the throwing overload, so a folder that cannot be made raises an exception instead of
  // returning.
  std::filesystem::create_directories(folder);
  return folder;
}

std::unique_ptr<GatewayProcess> GatewayProcess::Start(const std::vector<std::string>& faults,
                                                      std::string& error) {
  const char* program = std::getenv("VELKOR_GATEWAY");
  if (program == nullptr || *program == '\0') {
    error = "VELKOR_GATEWAY names no gateway program";
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<GatewayProcess> gateway(new GatewayProcess());
  gateway->folder_ = MakeTempFolder("channel-gateway");
  const std::filesystem::path portFile = gateway->folder_ / "ports";
  const std::filesystem::path controlFile = gateway->folder_ / "faults";
  // The control file exists, empty, before the program starts.
  WriteFile(controlFile, "");

  // Port 0 for both listeners lets the gateway take free ports and report them in the port file.
  std::vector<std::string> args = {"--port=0", "--http-port=0",
                                   "--port-file=" + NativePath(portFile),
                                   "--control-file=" + NativePath(controlFile),
                                   "--max-life-ms=600000", "--end-with-input=1"};
  // Each fault becomes a "--" option on the command line, as in {"vconn-code=7"} giving
  // "--vconn-code=7".
  for (const std::string& fault : faults) args.push_back("--" + fault);
  if (!StartProcess(program, args, gateway->process_)) {
    error = std::string("cannot start ") + program;
    return nullptr;
  }
  // Set before the waits below, so an early return still destroys the object through Quit, which
  // asks the program to stop and reaps it.
  gateway->running_ = true;
  if (!Eventually([&] { return std::filesystem::exists(portFile); }, std::chrono::seconds(20))) {
    error = "the gateway wrote no port file";
    return nullptr;
  }
  std::istringstream ports(ReadFile(portFile));
  // The file holds two whitespace-separated integers: the TCP port, then the HTTP port. A failed
  // read leaves a port at 0, which the check below rejects.
  ports >> gateway->port_ >> gateway->http_port_;
  if (gateway->port_ <= 0 || gateway->http_port_ <= 0) {
    error = "unreadable port file";
    return nullptr;
  }
  return gateway;
}

GatewayProcess::~GatewayProcess() {
  Quit();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void GatewayProcess::Quit() {
  // Because running_ is cleared first, Quit is idempotent and the destructor's call after an
  // explicit Quit does nothing. /quit is sent only once the HTTP port is known.
  if (!running_) return;
  running_ = false;
  if (http_port_ > 0) (void)Get("/quit");
  ReapProcess(process_);
}

std::wstring GatewayProcess::Address() const { return L"127.0.0.1:" + std::to_wstring(port_); }

std::wstring GatewayProcess::AllotUrl() const {
  return L"http://127.0.0.1:" + std::to_wstring(http_port_) +
         L"/imlogingw/tcp60login?ver=%ls&devid=%ls";
}

void GatewayProcess::SetFaults(const std::vector<std::string>& faults) {
  WriteFile(folder_ / "faults", Lines(faults));
}

std::string GatewayProcess::Get(const std::string& pathAndQuery) const {
  std::string body;
  const std::wstring url =
      L"http://127.0.0.1:" + std::to_wstring(http_port_) + base::UTF8ToWide(pathAndQuery);
  // Any status other than 200, or a failed fetch, gives an empty string, so callers cannot tell
  // that apart from an empty body.
  return net::FetchUrl(url, kControlTimeoutMs, body) == 200 ? body : std::string();
}

nlohmann::json GatewayProcess::Stats() const {
  // Parsing without exceptions makes an empty or invalid answer a discarded value, which is not an
  // object.
  return nlohmann::json::parse(Get("/stats"), nullptr, /*allow_exceptions=*/false);
}

int GatewayProcess::CallCount(const std::string& call) const {
  const nlohmann::json stats = Stats();
  // A missing stats object, a missing "calls" member or an unseen call all count as 0.
  const nlohmann::json* calls = stats.is_object() && stats.contains("calls") ? &stats["calls"] : nullptr;
  if (calls == nullptr || !calls->contains(call)) return 0;
  return (*calls)[call]["count"].get<int>();
}

int GatewayProcess::Push(const std::string& query) const {
  const std::string answer = Get("/push?" + query);
  // An empty answer, such as after a failed call, counts as zero clients.
  return answer.empty() ? 0 : std::stoi(answer);
}

void GatewayProcess::Drop() const { (void)Get("/drop"); }

}  // namespace channel_test
