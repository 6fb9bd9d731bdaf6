/*
 * Runs the connection and fetch paths through real proxy daemons: tinyproxy for HTTP and danted
 * for SOCKS5, each started by a helper within its test. Each test points the global proxy settings
 * at the daemon. It then checks that a tunnelled connection carries bytes both ways and that a
 * fetch reaches a loopback HTTP server. TearDown puts the settings back to no proxy so later tests
 * connect directly. The password test also checks how a wrong password shows up on each path.
 */
#include <gtest/gtest.h>

#include "net/fetch_url.h"
#include "net/net_connect.h"
#include "net/proxy.h"
#include "net/tests/support/loopback.h"
#include "net/tests/support/posix/proxy_daemon.h"
#include "net/tests/support/recording_callback.h"
#include "net/tests/support/test_connection.h"

namespace net {
namespace {

using testing::CProxyDaemon;
using testing::CRecordingCallback;
using testing::CTestConnection;
using testing::Event;

class RealProxy : public ::testing::Test {
 protected:
  void TearDown() override { SetProxy(PROXY_NONE, L"", L"", L"", L"", L""); }

  // A connection through the current proxy to a loopback server, both ways.
  void ExpectTunnel() {
    // Connect first reports pending. The listener must then accept, which shows the proxy opened
    // the onward connection, before the connect event is awaited.
    testing::CLoopbackListener target;
    CTestConnection connection;
    CRecordingCallback& callback = connection.Callback();
    ASSERT_EQ(connection->Connect("127.0.0.1", target.Port()), RES_PENDING);
    auto server = target.Accept();
    ASSERT_TRUE(callback.WaitForEvent(Event::kConnect));
    ASSERT_EQ(callback.CodeOf(Event::kConnect), RES_OK);
    // 17 is the length of the text, and Send returns 0 on success.
    ASSERT_EQ(connection->Send("through the proxy", 17), 0);
    EXPECT_EQ(testing::ReadExactly(server, 17), "through the proxy");
    testing::WriteAll(server, "and back");
    // Waits until 8 bytes, the length of "and back", have arrived through the proxy.
    ASSERT_TRUE(callback.WaitForReceived(8));
    EXPECT_EQ(callback.Received(), "and back");
  }

  void ExpectFetch() {
    testing::CCannedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
    std::string body;
    EXPECT_EQ(FetchUrl(server.Url(L"/allot"), 10000, body), 200);
    EXPECT_EQ(body, "proxied");
    // Whatever form the client sends to the proxy, the server must receive an origin-form request
    // line.
    EXPECT_EQ(server.Request().rfind("GET /allot HTTP/1.1\r\n", 0), 0u) << server.Request();
  }
};

TEST_F(RealProxy, TinyproxyCarriesConnectionsAndFetches) {
  auto proxy = CProxyDaemon::StartTinyproxy();
  ASSERT_TRUE(proxy) << "tinyproxy did not start";
  SetProxy(PROXY_HTTP, L"127.0.0.1", proxy->PortText(), L"", L"", L"");
  ExpectTunnel();
  ExpectFetch();
}

TEST_F(RealProxy, TinyproxyChecksThePassword) {
  auto proxy = CProxyDaemon::StartTinyproxy("alice", "secret");
  ASSERT_TRUE(proxy) << "tinyproxy did not start";
  SetProxy(PROXY_HTTP, L"127.0.0.1", proxy->PortText(), L"alice", L"secret", L"");
  ExpectTunnel();
  ExpectFetch();

  SetProxy(PROXY_HTTP, L"127.0.0.1", proxy->PortText(), L"alice", L"wrong", L"");
  CTestConnection connection;
  // The connection path reports a refused login as a proxy failure, whatever the target.
  EXPECT_EQ(connection.ConnectAndWait("127.0.0.1", testing::UnusedPort()), RES_PROXY_FAILED);

  std::string body;
  // Port 1 is never reached. The fetch returns the proxy's own refusal status instead of failing.
  int status = FetchUrl(L"http://127.0.0.1:1/", 10000, body);
  EXPECT_TRUE(status == 401 || status == 407) << status << ": the proxy's refusal";
}

TEST_F(RealProxy, DanteCarriesConnectionsAndFetches) {
  auto proxy = CProxyDaemon::StartDante();
  ASSERT_TRUE(proxy) << "danted did not start";
  SetProxy(PROXY_SOCKS5, L"127.0.0.1", proxy->PortText(), L"", L"", L"");
  ExpectTunnel();
  ExpectFetch();

  CTestConnection connection;
  // Dante relays the target's refusal, which must map to RES_REFUSED rather than to a proxy
  // failure.
  EXPECT_EQ(connection.ConnectAndWait("127.0.0.1", testing::UnusedPort()), RES_REFUSED)
      << "the target's refusal comes through";
}

}  // namespace
}  // namespace net
