/*
 * Tests ListenerRegistry, which holds listeners under integer ids and reaches them through ForEach
 * and CallOne. The tests check four things. ForEach visits ids in ascending order and skips a
 * listener removed part way through the walk. Remove, or Add over an id, made from another thread
 * blocks until a call already running on that listener returns. Concurrent adds and removes never
 * leave a removed listener reachable. A null listener removes its entry, while an unknown id is
 * ignored. Every call goes through the Notify helper.
 */
#include "nexa/listener_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace nexalib {
namespace {

class CountingListener : public INexaListener {
 public:
  // Atomic because the concurrency test increments it on the calling thread while the main thread
  // reads it.
  std::atomic<int> calls{0};
  void OnConnectStatus(CONNECT_STATE, const std::string&) override { ++calls; }
};

// Calls every registered listener once with CS_CONNECTED and an empty message; the tests trigger
// calls only this way.
void Notify(ListenerRegistry& registry) {
  registry.ForEach([](INexaListener& l) { l.OnConnectStatus(CS_CONNECTED, ""); });
}

TEST(ListenerRegistryTest, CallsInAscendingOrderAndSkipsListenersRemovedOnTheWay) {
  ListenerRegistry registry;
  std::vector<int> order;
  struct Ordered : INexaListener {
    std::vector<int>* order = nullptr;
    int id = 0;
    ListenerRegistry* registry = nullptr;
    void OnConnectStatus(CONNECT_STATE, const std::string&) override {
      order->push_back(id);
      if (id == 1) registry->Remove(5);  // from inside a call: no wait, no deadlock
    }
  };
  Ordered listeners[3];
  // Added out of id order: if insertion order were kept, id 5 would be called first.
  const int ids[3] = {5, 1, 3};
  for (int i = 0; i < 3; ++i) {
    listeners[i].order = &order;
    listeners[i].id = ids[i];
    listeners[i].registry = &registry;
    registry.Add(ids[i], &listeners[i]);
  }
  Notify(registry);
  // Traced: ForEach starts at 1, which removes 5; then 3 is called; 5 is skipped although it was
  // registered when the walk began.
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

// Both hand the listener back to its owner, who may destroy it as soon as they return.
TEST(ListenerRegistryTest, RemoveOrReplaceFromAnotherThreadWaitsForTheCallInProgress) {
  // Each case gives listener 1 back on a thread other than the one calling it, either by removing
  // the id or by adding another listener under it.
  const struct {
    const char* name;
    std::function<void(ListenerRegistry&, INexaListener& replacement)> giveBack;
  } cases[] = {
      {"remove", [](ListenerRegistry& registry, INexaListener&) { registry.Remove(1); }},
      {"replace", [](ListenerRegistry& registry, INexaListener& replacement) {
         registry.Add(1, &replacement);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListenerRegistry registry;
    std::atomic<bool> inCall{false};
    std::atomic<bool> callEnded{false};
    struct Slow : INexaListener {
      std::atomic<bool>* inCall;
      std::atomic<bool>* callEnded;
      void OnConnectStatus(CONNECT_STATE, const std::string&) override {
        *inCall = true;
        // A slow listener: the registry must wait for this call, however long it takes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        *callEnded = true;
      }
    } slow;
    slow.inCall = &inCall;
    slow.callEnded = &callEnded;
    CountingListener replacement;
    registry.Add(1, &slow);

    // The main thread spins until the slow call has begun, so giveBack always starts while that
    // call is in progress.
    std::thread channelThread([&] { Notify(registry); });
    while (!inCall) std::this_thread::yield();
    c.giveBack(registry, replacement);
    // callEnded is set only after the 100 ms sleep, so it is still false if giveBack returned
    // without waiting for the call.
    EXPECT_TRUE(callEnded) << "returned while the listener was still being called";
    channelThread.join();
  }
}

TEST(ListenerRegistryTest, AddAndRemoveFromManyThreadsWhileCalling) {
  ListenerRegistry registry;
  CountingListener listeners[4];
  std::atomic<bool> stop{false};
  std::thread caller([&] {
    while (!stop) Notify(registry);
  });
  std::vector<std::thread> changers;
  // Each thread adds and removes only its own id, 500 times, while the caller thread notifies in a
  // loop.
  for (int t = 0; t < 4; ++t) {
    changers.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        registry.Add(t, &listeners[t]);
        registry.Remove(t);
      }
    });
  }
  for (std::thread& changer : changers) changer.join();
  // Set only after every changer has joined, so notifications overlap all the changes.
  stop = true;
  caller.join();
  // The last operation on every id was Remove, so a final Notify must leave each count where it
  // was.
  for (CountingListener& listener : listeners) {
    const int before = listener.calls;
    Notify(registry);
    EXPECT_EQ(listener.calls, before) << "a removed listener was called";
  }
}

TEST(ListenerRegistryTest, NullListenerRemovesAndUnknownIdIsNoOp) {
  ListenerRegistry registry;
  CountingListener listener;
  registry.Add(1, &listener);
  // Adding nullptr removes the entry instead of storing null: the listener gets no call and
  // CallOne on id 1 returns false.
  registry.Add(1, nullptr);
  // Removing an id that was never added changes nothing.
  registry.Remove(42);
  Notify(registry);
  EXPECT_EQ(listener.calls, 0);
  EXPECT_FALSE(registry.CallOne(1, [](INexaListener&) {}));
}

}  // namespace
}  // namespace nexalib
