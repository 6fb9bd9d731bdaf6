// The facade's own rules: sessionIds by name, the process-wide instance, posting order.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "nexa/nexa_channel.h"
#include "nexa/nexa_channel_impl.h"
#include "velkor/seams_for_testing.h"
#include "velkor/tests/channel/support/channel_harness.h"

namespace channel_test {
namespace {

TEST(FacadeTest, SessionIdsAreHandedOutOncePerNameFromOne) {
  nexalib::CNexaChannel channel(TestSettings());
  int first = 0, second = 0, again = 0;
  channel.GetSessionId("login", &first);
  channel.GetSessionId("other", &second);
  channel.GetSessionId("login", &again);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(again, 1);
  channel.GetSessionId("ignored", nullptr);  // hands nothing out
  int third = 0;
  channel.GetSessionId("third", &third);
  EXPECT_EQ(third, 3);
}

TEST(ExportTest, ThreadsRacingForTheInstanceGetOneChannel) {
  std::vector<nexalib::INexaChannel*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = uauth::GetNexaChannelInstance(); });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (nexalib::INexaChannel* channel : seen) EXPECT_EQ(channel, seen[0]);
  EXPECT_EQ(uauth::GetNexaChannelInstance(), seen[0]);
}

class FacadeListenerTest : public ChannelTest {};

TEST_F(FacadeListenerTest, RemovingAnUnknownListenerDoesNothing) {
  RecordingListener other;
  Channel().AddListener(&other, 7);
  Connect();
  Channel().RemoveListener(42);
  StartChannel(gateway_->AllotUrl());  // while connected: reported to every listener again
  ASSERT_TRUE(listener_.WaitFor(EventKind::kConnect, nexalib::CS_CONNECTED, 2));
  ASSERT_TRUE(other.WaitFor(EventKind::kConnect, nexalib::CS_CONNECTED, 2));
  Channel().RemoveListener(7);
}

class FacadeOrderTest : public ChannelTest {};

TEST_F(FacadeOrderTest, StartThenStopRunInThatOrder) {
  StartChannel(gateway_->AllotUrl());
  Channel().Stop();
  RunOnChannelThread(Channel());
  // Stop ran last and ended the address fetch that Start began: in the other order the
  // channel would be fetching.
  EXPECT_EQ(nexalib::ChannelForTesting::Impl(Channel()).PublishedState(), nexalib::CH_IDLE);
  EXPECT_LE(gateway_->Stats()["allotRequests"], 1);
  EXPECT_EQ(gateway_->Stats()["connections"], 0);
  EXPECT_TRUE(listener_.Events().empty());
}

}  // namespace
}  // namespace channel_test
