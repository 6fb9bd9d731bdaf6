/*
 * Gives each channel integration test a fixture built around one gateway process. SetUp starts the
 * gateway with the faults GatewayFaults returns and makes a fresh data folder. The channel is made
 * lazily by Channel(), which also registers listener_ on kSession. Connect and Echo drive that
 * channel and block until the listener or a CompletionLog has heard back. TearDown destroys the
 * channel before the gateway and then deletes the data folder. RunOnChannelThread lets a test run
 * code on the channel's message loop and wait for it.
 */
#include "velkor/tests/channel/support/channel_harness.h"

#include <boost/asio.hpp>
#include <fstream>
#include <future>
#include <sstream>

#include "base/strings.h"
#include "velkor/seams_for_testing.h"

namespace channel_test {

nexalib::ChannelSettings TestSettings() {
  nexalib::ChannelSettings settings = nexalib::DefaultChannelSettings();
  // Control calls get 300 ms and fetches 2000 ms; the other settings keep the values
  // DefaultChannelSettings returns.
  settings.controlCallTimeoutMs = 300;
  settings.fetchTimeoutMs = 2000;
  return settings;
}

void RunOnChannelThread(nexalib::CNexaChannel& channel, const std::function<void()>& task) {
  std::promise<void> done;
  // Capturing `done` and `task` by reference is sound only because the wait below blocks until the
  // posted lambda has run. With an empty task the call just waits until everything posted earlier
  // has run.
  nexalib::ChannelForTesting::Impl(channel).message_loop()->PostTask(FROM_HERE, [&] {
    if (task) task();
    done.set_value();
  });
  done.get_future().wait();
}

int ClosedPort() {
  boost::asio::io_context io;
  // Binding port 0 lets the system pick a free loopback port; the acceptor closes on return, so
  // nothing listens there afterwards.
  boost::asio::ip::tcp::acceptor acceptor(
      io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();  // closed again when the acceptor goes
}

std::wstring ClosedAddress() { return L"127.0.0.1:" + std::to_wstring(ClosedPort()); }

void ChannelTest::SetUp() {
  std::string error;
  // If the gateway fails to start, the ASSERT returns from SetUp early and data_dir_ stays empty.
  gateway_ = GatewayProcess::Start(GatewayFaults(), error);
  ASSERT_TRUE(gateway_) << error;
  data_dir_ = MakeTempFolder("channel-data");
}

void ChannelTest::TearDown() {
  channel_.reset();  // before the listener and the gateway
  gateway_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(data_dir_, ignored);
}

nexalib::CNexaChannel& ChannelTest::Channel(const nexalib::ChannelSettings& settings) {
  if (!channel_) {
    // `settings` are used only on the first call; later calls return the existing channel and
    // ignore them.
    channel_ = std::make_unique<nexalib::CNexaChannel>(settings);
    channel_->AddListener(&listener_, kSession);
  }
  return *channel_;
}

void ChannelTest::StartChannel(const std::wstring& allotUrl, const std::wstring& defaultServer) {
  Channel().Start(nexalib::NetProxy{}, allotUrl, data_dir_.wstring(), defaultServer);
}

void ChannelTest::Connect() {
  StartChannel(gateway_->AllotUrl());
  // ASSERT in a void helper only returns from Connect; the calling test keeps running unless it
  // checks for a fatal failure.
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, nexalib::CS_CONNECTED));
  RunOnChannelThread(Channel());  // every listener has heard of it
}

Completion ChannelTest::Echo(const std::string& body) {
  const auto log = CompletionLog::Create();
  Channel().AsynSend(kSession, "Echo", "echo", body, log->Callback(), 10);
  EXPECT_TRUE(log->WaitFor(1));
  const std::vector<Completion> all = log->All();
  // If nothing completed within WaitFor's 10 s, a SEND_TIMEOUT completion is returned so callers
  // can still compare the state.
  return all.empty() ? Completion{nexalib::SEND_TIMEOUT, {}, {}, {}, 0, {}} : all.front();
}

std::wstring ChannelTest::SavedServers() const {
  // A missing file reads as nothing, so the result is then an empty string.
  std::ifstream in(SavedServerFile(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return base::UTF8ToWide(text.str());
}

}  // namespace channel_test
