/*
 * Drives FetchUrl and FetchUrlAsync against a canned loopback HTTP server that answers with a
 * fixed byte string and records the request it saw. The tests cover returned status and body,
 * chunked, length-framed and close-delimited bodies, the body size limit, timeouts, malformed
 * URLs, and the async handle's threading and cancellation. Proxy settings are process-wide, so the
 * fixture resets them to none before each test. A failed fetch is expected to return zero or less
 * and to leave the body empty, even if it held text before.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "net/fetch_url.h"
#include "net/proxy.h"
#include "net/src/network_thread.h"
#include "net/tests/support/loopback.h"
#include "net/tests/support/network_thread_drain.h"

namespace net {
namespace {

using namespace std::chrono_literals;
using testing::CCannedHttpServer;

// Builds a length-framed response that also asks to close. For example, body "ok" gives
// Content-Length: 2.
std::string Response(const std::string& statusLine, const std::string& body) {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

class FetchUrlTest : public ::testing::Test {
 protected:
  // Other suites set proxies, and without this reset a fetch could go to a leftover proxy.
  void SetUp() override { SetProxy(PROXY_NONE, L"", L"", L"", L"", L""); }
};

TEST_F(FetchUrlTest, ReturnsStatusAndBody) {
  CCannedHttpServer server(Response("200 OK", "127.0.0.1:13000,127.0.0.1:13001"));
  std::string body = "stale";
  // The timeout is in milliseconds, as GivesUpAtTheTimeLimit shows, so 10000 is ten seconds.
  EXPECT_EQ(FetchUrl(server.Url(L"/allot?ver=1&os=win"), 10000, body), 200);
  EXPECT_EQ(body, "127.0.0.1:13000,127.0.0.1:13001");
  std::string request = server.Request();
  // rfind at position 0 checks that the request starts with this line, so path and query are sent
  // unchanged in origin form.
  EXPECT_EQ(request.rfind("GET /allot?ver=1&os=win HTTP/1.1\r\n", 0), 0u) << request;
  // The Host header must carry the explicit port.
  EXPECT_NE(request.find("Host: 127.0.0.1:" + std::to_string(server.Port())), std::string::npos);
}

TEST_F(FetchUrlTest, ReturnsOtherStatusesWithTheirBody) {
  const struct {
    const char* statusLine;
    int status;
    const char* body;
  } cases[] = {
      {"404 Not Found", 404, "gone"},
      {"500 Internal Server Error", 500, "oops"},
      {"204 No Content", 204, ""},
      {"200 OK", 200, ""},
  };
  // Non-2xx statuses are still returned with their bodies, not treated as failures. An empty body
  // must replace the "stale" text.
  for (const auto& c : cases) {
    CCannedHttpServer server(Response(c.statusLine, c.body));
    std::string body = "stale";
    EXPECT_EQ(FetchUrl(server.Url(), 10000, body), c.status) << c.statusLine;
    EXPECT_EQ(body, c.body) << c.statusLine;
  }
}

TEST_F(FetchUrlTest, ReadsChunkedAndUnframedBodies) {
  {
    // Two chunks of 5 and 6 bytes, then the zero-length terminator. The body is the two chunks
    // joined.
    CCannedHttpServer server(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
    std::string body;
    EXPECT_EQ(FetchUrl(server.Url(), 10000, body), 200);
    EXPECT_EQ(body, "hello world");
  }
  {
    // No length: the body runs until the server closes.
    CCannedHttpServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end");
    std::string body;
    EXPECT_EQ(FetchUrl(server.Url(), 10000, body), 200);
    EXPECT_EQ(body, "until the end");
  }
}

TEST_F(FetchUrlTest, CapsTheBodyAtOneMebibyte) {
  {
    // A body of exactly the limit is accepted in full.
    CCannedHttpServer server(Response("200 OK", std::string(kFetchBodyLimit, 'b')));
    std::string body;
    EXPECT_EQ(FetchUrl(server.Url(), 10000, body), 200);
    EXPECT_EQ(body.size(), kFetchBodyLimit);
  }
  const char* shapes[] = {"declared", "unframed"};
  for (const char* shape : shapes) {
    // One byte over the limit fails whether the length is declared up front or only found while
    // reading to the close, and no partial body is kept.
    std::string big(kFetchBodyLimit + 1, 'b');
    CCannedHttpServer server(std::string(shape) == "declared"
                                 ? Response("200 OK", big)
                                 : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
    std::string body;
    EXPECT_LE(FetchUrl(server.Url(), 10000, body), 0) << shape;
    EXPECT_TRUE(body.empty()) << shape;
  }
}

TEST_F(FetchUrlTest, GivesUpAtTheTimeLimit) {
  const struct {
    const char* name;
    std::string response;
  } cases[] = {
      {"silent server", ""},
      {"body never finishes", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly a little"},
  };
  for (const auto& c : cases) {
    // holdOpen keeps the socket open, so the client cannot finish by seeing a close. Only the time
    // limit can end the fetch.
    CCannedHttpServer server(c.response, /*holdOpen=*/true);
    std::string body;
    auto started = std::chrono::steady_clock::now();
    EXPECT_LE(FetchUrl(server.Url(), 150, body), 0) << c.name;
    auto took = std::chrono::steady_clock::now() - started;
    // The limit is 150 ms, with 10 ms of slack below it. The 3 s upper bound shows the limit is
    // not badly overrun.
    EXPECT_GE(took, 140ms) << c.name;
    EXPECT_LT(took, 3s) << c.name;
    EXPECT_EQ(body, "") << c.name;
  }
}

TEST_F(FetchUrlTest, FailsFastOnUnusableUrlsAndPorts) {
  // A port nothing listens on, which gives a connection refusal rather than a parse error.
  std::wstring refused = L"http://127.0.0.1:" + std::to_wstring(testing::UnusedPort()) + L"/";
  // Covers empty and schemeless text, other schemes, a missing host, a port that is empty, zero,
  // out of range or not numeric, user info, a space or CR LF in the path, and an unclosed IPv6
  // bracket.
  const wchar_t* urls[] = {
      L"",
      L"https://127.0.0.1/",
      L"ftp://127.0.0.1/",
      L"127.0.0.1/allot",
      L"http://",
      L"http:///path",
      L"http://127.0.0.1:/",
      L"http://127.0.0.1:0/",
      L"http://127.0.0.1:65536/",
      L"http://127.0.0.1:80x/",
      L"http://user:pw@127.0.0.1/",
      L"http://127.0.0.1/a b",
      L"http://127.0.0.1/\r\nX-Injected: 1",
      L"http://[::1/",
      refused.c_str(),
  };
  for (const wchar_t* url : urls) {
    std::string body = "stale";
    // The 2 s limit bounds the wait if a case were attempted. The message narrows the wide URL one
    // character at a time for display.
    EXPECT_LE(FetchUrl(url, 2000, body), 0) << std::string(url, url + std::wcslen(url));
    EXPECT_EQ(body, "");
  }
  CCannedHttpServer server(Response("200 OK", "x"));
  std::string body;
  // A zero limit fails even against a server that would answer.
  EXPECT_LE(FetchUrl(server.Url(), 0, body), 0) << "no time at all";
}

TEST_F(FetchUrlTest, AcceptsUpperCaseSchemeAndDropsTheFragment) {
  CCannedHttpServer server(Response("200 OK", "ok"));
  std::string body;
  // The URL has no path, only a query and a fragment. The request must use "/" as the path, keep
  // the query and leave out the fragment.
  std::wstring url = L"HTTP://127.0.0.1:" + std::to_wstring(server.Port()) + L"?q=1#frag";
  EXPECT_EQ(FetchUrl(url, 10000, body), 200);
  EXPECT_EQ(server.Request().rfind("GET /?q=1 HTTP/1.1\r\n", 0), 0u) << server.Request();
}

TEST_F(FetchUrlTest, AsyncFetchReportsOnTheNetworkThreadOrNotAtAllOnceCancelled) {
  CCannedHttpServer server(Response("200 OK", "127.0.0.1:13000"));
  std::promise<std::pair<int, std::string>> result;
  const auto caller = std::this_thread::get_id();
  std::thread::id reportedOn;
  // The callback records the thread it runs on and hands the status and body to the waiting test.
  auto operation = FetchUrlAsync(server.Url(), 10000, [&](int status, std::string body) {
    reportedOn = std::this_thread::get_id();
    result.set_value({status, std::move(body)});
  });
  auto future = result.get_future();
  ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(future.get(), (std::pair<int, std::string>{200, "127.0.0.1:13000"}));
  // The report came on another thread, not synchronously on the caller's.
  EXPECT_NE(reportedOn, caller);

  // Cancelled while the network thread is held, neither a fetch that would time out nor
  // one that fails at once reports.
  CCannedHttpServer silent("", /*holdOpen=*/true);
  std::promise<void> release;
  // Blocks the network thread until release is set, so neither fetch below can make progress
  // before it is cancelled.
  boost::asio::post(detail::NetworkContext(), [future = release.get_future()] { future.wait(); });
  std::atomic<int> reports{0};
  // Against the silent server this fetch would end at its 200 ms limit, while the ftp one below
  // would fail at once. Both are cancelled before either can report.
  auto pending = FetchUrlAsync(silent.Url(), 200, [&](int, std::string) { ++reports; });
  pending->Cancel();
  auto bad = FetchUrlAsync(L"ftp://127.0.0.1/", 200, [&](int, std::string) { ++reports; });
  bad.reset();  // destroying the handle cancels too
  // Only now can the network thread run, after both operations are already cancelled.
  release.set_value();
  // Twice: the abort runs first, then what the closed socket completes.
  testing::DrainNetworkThread();
  testing::DrainNetworkThread();
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace net
