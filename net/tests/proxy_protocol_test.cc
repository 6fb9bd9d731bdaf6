/*
 * Plays the proxy side with scripted loopback peers to check the bytes the client writes for HTTP
 * CONNECT, SOCKS5 and proxied fetches, and how each proxy answer maps to a ResCode. Each
 * CScriptedPeer runs its function against the accepted socket, and its captures record what the
 * client sent so the checks can run once the connection ends. SetProxy changes settings shared by
 * every connection, so TearDown resets them and looped cases set them afresh for each new peer.
 * Settings that cannot be used are expected to fall back to a direct connection rather than fail.
 */
#include <gtest/gtest.h>

#include "net/fetch_url.h"
#include "net/net_connect.h"
#include "net/proxy.h"
#include "net/tests/support/loopback.h"
#include "net/tests/support/recording_callback.h"
#include "net/tests/support/scripted_peer.h"
#include "net/tests/support/test_connection.h"

namespace net {
namespace {

using namespace std::chrono_literals;
using boost::asio::ip::tcp;
using testing::CRecordingCallback;
using testing::CScriptedPeer;
using testing::CTestConnection;
using testing::Event;
using testing::ReadExactly;
using testing::ReadUntil;
using testing::WriteAll;

// Builds raw bytes from small integers. For example, {5, 0} gives the two bytes 0x05 0x00.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

class ProxyProtocol : public ::testing::Test {
 protected:
  void TearDown() override { SetProxy(PROXY_NONE, L"", L"", L"", L"", L""); }

  CTestConnection connection_{2s};
  // Declared after connection_, so the connection already exists when this reference is bound.
  // Reordering the two would bind to an unconstructed object.
  CRecordingCallback& callback_ = connection_.Callback();
};

TEST_F(ProxyProtocol, HttpConnectTunnelsAndKeepsBytesThatCameWithTheAnswer) {
  std::string request;
  CScriptedPeer proxy([&](tcp::socket& socket) {
    request = ReadUntil(socket, "\r\n\r\n");
    // The 5 bytes after the blank line belong to the tunnel, so the client must pass them on as
    // received data rather than drop them with the answer.
    WriteAll(socket, "HTTP/1.1 200 Connection established\r\n\r\nHELLO");
    if (ReadExactly(socket, 4) == "ping") WriteAll(socket, "pong");
  });
  SetProxy(PROXY_HTTP, L"127.0.0.1", proxy.PortText(), L"alice", L"secret", L"");
  ASSERT_EQ(connection_.ConnectAndWait("gateway.example", 8080), RES_OK);
  ASSERT_TRUE(callback_.WaitForReceived(5));
  ASSERT_EQ(connection_->Send("ping", 4), 0);
  // 9 is the 5 bytes of HELLO plus the 4 of pong.
  ASSERT_TRUE(callback_.WaitForReceived(9));
  EXPECT_EQ(callback_.Received(), "HELLOpong");
  connection_->Close();
  EXPECT_EQ(request.rfind("CONNECT gateway.example:8080 HTTP/1.1\r\n", 0), 0u) << request;
  // The user and password set on the proxy must go out as a Basic Proxy-Authorization header.
  EXPECT_NE(request.find("Proxy-Authorization: Basic YWxpY2U6c2VjcmV0\r\n"), std::string::npos);
}

TEST_F(ProxyProtocol, HttpConnectFailuresAreProxyFailures) {
  // A 407, a 502, a non-HTTP line and a close with no reply all count as the proxy failing, never
  // as the target's answer.
  const char* answers[] = {
      "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n",
      "this is not HTTP\r\n\r\n",
      "",  // closes without answering
  };
  for (const char* answer : answers) {
    CTestConnection connection;
    CScriptedPeer proxy([&](tcp::socket& socket) {
      ReadUntil(socket, "\r\n\r\n");
      WriteAll(socket, answer);
    });
    SetProxy(PROXY_HTTP, L"127.0.0.1", proxy.PortText(), L"", L"", L"");
    // Port 9 only appears in the CONNECT line. The proxy answers before any target matters.
    EXPECT_EQ(connection.ConnectAndWait("127.0.0.1", 9), RES_PROXY_FAILED) << answer;
    EXPECT_FALSE(connection->IsConnected());
  }
}

// A SOCKS5 proxy that wants alice/secret and connects anything.
void Socks5WithPassword(tcp::socket& socket, std::string& request) {
  // The greeting must be version 5 offering two methods, none and user/password. Any other
  // greeting ends the script.
  if (ReadExactly(socket, 4) != Bytes({5, 2, 0, 2})) return;
  // The proxy picks user/password.
  WriteAll(socket, Bytes({5, 2}));
  // A sub-negotiation version byte and the user length come first. The password's length byte
  // follows the user name.
  std::string login = ReadExactly(socket, 2);
  std::string user = ReadExactly(socket, static_cast<unsigned char>(login[1]));
  std::string password = ReadExactly(socket, static_cast<unsigned char>(ReadExactly(socket, 1)[0]));
  bool accepted = login[0] == 1 && user == "alice" && password == "secret";
  // Status 0 accepts the login and 1 refuses it.
  WriteAll(socket, Bytes({1, accepted ? 0 : 1}));
  if (!accepted) return;
  // Reads version, command, reserved byte, address type and name length. The name and 2 port bytes
  // follow, which assumes a name-type address.
  request = ReadExactly(socket, 5);
  request += ReadExactly(socket, static_cast<unsigned char>(request[4]) + 2u);
  // Answers success with an all-zero IPv4 bound address and port, 10 bytes in all, then echoes 4
  // bytes.
  WriteAll(socket, Bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  WriteAll(socket, ReadExactly(socket, 4));  // echo
}

TEST_F(ProxyProtocol, Socks5SendsUserAndPasswordAndTheNameToConnect) {
  std::string request;
  CScriptedPeer proxy([&](tcp::socket& socket) { Socks5WithPassword(socket, request); });
  SetProxy(PROXY_SOCKS5, L"127.0.0.1", proxy.PortText(), L"alice", L"secret", L"");
  ASSERT_EQ(connection_.ConnectAndWait("gateway.example", 8080), RES_OK);
  ASSERT_EQ(connection_->Send("echo", 4), 0);
  ASSERT_TRUE(callback_.WaitForReceived(4));
  EXPECT_EQ(callback_.Received(), "echo");
  connection_->Close();
  // 15 is the length of "gateway.example", and 0x1F 0x90 is 8080 big-endian (31 × 256 + 144).
  // Address type 3 sends the name for the proxy to resolve.
  EXPECT_EQ(request, Bytes({5, 1, 0, 3, 15}) + "gateway.example" + Bytes({0x1F, 0x90}));
}

TEST_F(ProxyProtocol, Socks5WrongPasswordFailsCleanly) {
  std::string request;
  CScriptedPeer proxy([&](tcp::socket& socket) { Socks5WithPassword(socket, request); });
  SetProxy(PROXY_SOCKS5, L"127.0.0.1", proxy.PortText(), L"alice", L"wrong", L"");
  EXPECT_EQ(connection_.ConnectAndWait("gateway.example", 8080), RES_PROXY_FAILED);
  EXPECT_FALSE(connection_->IsConnected());
  // request stays empty because the script returns right after refusing the login.
  EXPECT_EQ(request, "") << "no connect request after a refused login";
}

TEST_F(ProxyProtocol, Socks5AnswersMapToResults) {
  const struct {
    const char* name;
    std::string methodAnswer;
    std::string connectAnswer;
    ResCode expected;
  } cases[] = {
      {"target refused", Bytes({5, 0}), Bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0}), RES_REFUSED},
      {"general failure", Bytes({5, 0}), Bytes({5, 1, 0, 1, 0, 0, 0, 0, 0, 0}), RES_PROXY_FAILED},
      {"no acceptable method", Bytes({5, 0xFF}), "", RES_PROXY_FAILED},
      {"password wanted but none set", Bytes({5, 2}), "", RES_PROXY_FAILED},
      {"wrong version", Bytes({4, 0}), "", RES_PROXY_FAILED},
      {"unknown address type", Bytes({5, 0}), Bytes({5, 0, 0, 9}), RES_PROXY_FAILED},
      {"bound to a name", Bytes({5, 0}), Bytes({5, 0, 0, 3, 4}) + "host" + Bytes({0, 80}), RES_OK},
      {"bound to IPv6", Bytes({5, 0}), Bytes({5, 0, 0, 4}) + std::string(18, '\0'), RES_OK},
  };
  for (const auto& c : cases) {
    CTestConnection connection;
    std::string request;
    CScriptedPeer proxy([&](tcp::socket& socket) {
      // Without credentials the greeting offers a single method.
      if (ReadExactly(socket, 3) != Bytes({5, 1, 0})) return;  // no credentials: one method
      WriteAll(socket, c.methodAnswer);
      if (c.connectAnswer.empty()) return;
      // 10 bytes: a 4-byte header, 4 bytes of IPv4 and 2 of port.
      request = ReadExactly(socket, 10);
      WriteAll(socket, c.connectAnswer);
      // Keeps the socket open, so a close cannot be mistaken for part of the answer.
      ReadExactly(socket, 1);  // hold the line until the client is done
    });
    SetProxy(PROXY_SOCKS5, L"127.0.0.1", proxy.PortText(), L"", L"", L"");
    EXPECT_EQ(connection.ConnectAndWait("127.0.0.1", 8080), c.expected) << c.name;
    connection->Close();
    if (!c.connectAnswer.empty()) {
      // A literal IPv4 target is sent as address type 1 with its four bytes, not as a name.
      EXPECT_EQ(request, Bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x1F, 0x90})) << c.name << ": IPv4 target";
    }
  }
}

TEST_F(ProxyProtocol, UnreachableOrSilentProxiesFail) {
  SetProxy(PROXY_SOCKS5, L"127.0.0.1", std::to_wstring(testing::UnusedPort()), L"", L"", L"");
  // Nothing listens on the proxy port, which counts as a proxy failure, not a target refusal.
  EXPECT_EQ(connection_.ConnectAndWait("127.0.0.1", 8080), RES_PROXY_FAILED);

  CTestConnection connection(200ms);
  // The peer reads but never answers.
  CScriptedPeer silent([](tcp::socket& socket) { ReadExactly(socket, 1000); });
  SetProxy(PROXY_HTTP, L"127.0.0.1", silent.PortText(), L"", L"", L"");
  // RES_TIMEOUT is expected well within the 5 s wait.
  EXPECT_EQ(connection.ConnectAndWait("127.0.0.1", 8080, 5s), RES_TIMEOUT);
  connection->Close();
}

TEST_F(ProxyProtocol, UnusableSettingsMeanNoProxy) {
  testing::CLoopbackListener target;
  const struct {
    HTTP_CLIENT_RPOXY_TYPE type;
    const wchar_t* host;
    const wchar_t* port;
  } cases[] = {
      {static_cast<HTTP_CLIENT_RPOXY_TYPE>(7), L"127.0.0.1", L"1080"},
      {PROXY_SOCKS5, L"", L"1080"},
      {PROXY_SOCKS5, L"127.0.0.1", L"abc"},
      {PROXY_HTTP, L"127.0.0.1", L"70000"},
      {PROXY_HTTP, L"127.0.0.1", L""},
  };
  // An unknown type 7, an empty host, and a port that is non-numeric, above 65535 or empty each
  // leave the connection going straight to the target listener.
  for (const auto& c : cases) {
    CTestConnection connection;
    SetProxy(c.type, c.host, c.port, L"", L"", L"");
    ASSERT_EQ(connection->Connect("127.0.0.1", target.Port()), RES_PENDING);
    auto accepted = target.Accept();
    ASSERT_TRUE(connection.Callback().WaitForEvent(Event::kConnect));
    EXPECT_EQ(connection.Callback().CodeOf(Event::kConnect), RES_OK);
  }
}

TEST_F(ProxyProtocol, FetchThroughAnHttpProxyUsesTheAbsoluteUrl) {
  std::string request;
  CScriptedPeer proxy([&](tcp::socket& socket) {
    request = ReadUntil(socket, "\r\n\r\n");
    WriteAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nlist!");
  });
  SetProxy(PROXY_HTTP, L"127.0.0.1", proxy.PortText(), L"alice", L"secret", L"");
  std::string body;
  // The target name is never resolved locally. The HTTP proxy receives it inside the URL.
  EXPECT_EQ(FetchUrl(L"http://gateway.example:8080/allot?x=1", 5000, body), 200);
  EXPECT_EQ(body, "list!");
  // Through an HTTP proxy the request line carries the absolute URL, with scheme, host and port,
  // instead of only the path.
  EXPECT_EQ(request.rfind("GET http://gateway.example:8080/allot?x=1 HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("Proxy-Authorization: Basic YWxpY2U6c2VjcmV0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace net
