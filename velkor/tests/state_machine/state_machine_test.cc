/*
 * Tests StateMachine's transition rules through a subclass that logs each action together with the
 * state current while it runs. A transition is keyed by event and source state, or by event alone
 * for every state. The machine switches to the target before running the action, and a false
 * result leaves it in kInvalidState. The tests cover unhandled events, nested ProcessEvent calls
 * from inside actions, replaced entries, null actions and negative keys.
 */
#include "state_machine/state_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nexalib {
namespace {

class Machine : public StateMachine {
 public:
  // An action that records the state it saw and answers `result`.
  StateAction Record(std::string name, bool result = true) {
    // Captures name and result by value so the action can outlive this call; each log entry reads
    // as name@state, e.g. "a@2".
    return [this, name, result] {
      log.push_back(name + "@" + std::to_string(GetState()));
      return result;
    };
  }
  std::vector<std::string> log;
};

class StateMachineTest : public ::testing::Test {
 protected:
  // Each test starts in state 0 unless it sets another initial state.
  void SetUp() override { machine_.SetInitialState(0); }
  Machine machine_;
};

TEST_F(StateMachineTest, SwitchesBeforeTheActionRuns) {
  machine_.AddTransition(1, 0, 2, machine_.Record("a"));
  machine_.ProcessEvent(1);
  EXPECT_EQ(machine_.GetState(), 2);
  // "a@2" shows the state had already become 2 when the action ran.
  EXPECT_EQ(machine_.log, (std::vector<std::string>{"a@2"}));
}

TEST_F(StateMachineTest, UnhandledEventKeepsAStableStateAndInvalidatesAnyOther) {
  // Event 9 leads to 3 from any state, since AddEventTransition takes no source.
  machine_.AddEventTransition(9, 3, machine_.Record("to3"));
  machine_.AddTransition(1, 0, 4, machine_.Record("to4"));

  machine_.ProcessEvent(9);
  ASSERT_EQ(machine_.GetState(), 3);
  machine_.ProcessEvent(7);
  EXPECT_EQ(machine_.GetState(), 3) << "3 is stable";

  machine_.ResetState();
  machine_.ProcessEvent(1);
  ASSERT_EQ(machine_.GetState(), 4);
  machine_.ProcessEvent(7);
  // State 3, the target of an event-wide transition, stayed put on the unknown event, while state
  // 4, reached only through a specific transition, becomes invalid.
  EXPECT_EQ(machine_.GetState(), StateMachine::kInvalidState);
  EXPECT_EQ(machine_.log, (std::vector<std::string>{"to3@3", "to4@4"}));
}

TEST_F(StateMachineTest, FalseActionLeavesTheMachineInvalid) {
  machine_.AddTransition(1, 0, 2, machine_.Record("fails", false));
  machine_.ProcessEvent(1);
  // The action ran in the target state, and its false result is applied afterwards.
  EXPECT_EQ(machine_.log, (std::vector<std::string>{"fails@2"}));
  EXPECT_EQ(machine_.GetState(), StateMachine::kInvalidState);

  // The invalid state is a key like any other.
  machine_.AddTransition(1, StateMachine::kInvalidState, 5, machine_.Record("recovers"));
  machine_.ProcessEvent(1);
  EXPECT_EQ(machine_.GetState(), 5);
}

TEST_F(StateMachineTest, NestedEventsEndInTheInnermostStateUnlessTheOuterActionFails) {
  // The outer action sends the next event, whose action sends the innermost one. When these
  // actions return true, the state stays at 3 rather than going back to the outer targets.
  machine_.AddTransition(1, 0, 1, [this] {
    machine_.ProcessEvent(2);
    return true;
  });
  machine_.AddTransition(2, 1, 2, [this] {
    machine_.ProcessEvent(3);
    return true;
  });
  machine_.AddTransition(3, 2, 3, machine_.Record("inner"));
  machine_.ProcessEvent(1);
  EXPECT_EQ(machine_.GetState(), 3);

  machine_.ResetState();
  machine_.AddTransition(1, 0, 1, [this] {
    machine_.ProcessEvent(2);
    return false;
  });
  machine_.ProcessEvent(1);
  // A false outer result overrides the state the inner events reached.
  EXPECT_EQ(machine_.GetState(), StateMachine::kInvalidState);
}

TEST_F(StateMachineTest, SpecificTransitionWinsAndNullActionsCountAsAbsent) {
  machine_.AddEventTransition(1, 7, machine_.Record("any"));
  machine_.AddTransition(1, 0, 2, machine_.Record("specific"));
  // With both kinds registered for event 1 in state 0, the specific entry decides.
  machine_.ProcessEvent(1);
  EXPECT_EQ(machine_.GetState(), 2);

  machine_.AddTransition(1, 2, 4, nullptr);
  machine_.ProcessEvent(1);
  EXPECT_EQ(machine_.GetState(), 7) << "a null specific entry falls through to the event one";

  // An entry with a null action is treated as if it were not registered.
  machine_.AddEventTransition(5, 8, nullptr);
  machine_.AddTransition(6, 7, 9, nullptr);
  machine_.ProcessEvent(6);
  EXPECT_EQ(machine_.GetState(), 7) << "7 stays stable";
  machine_.ResetState();
  machine_.ProcessEvent(5);
  EXPECT_EQ(machine_.GetState(), StateMachine::kInvalidState)
      << "a null event entry is absent, and 0 is not stable";
  EXPECT_EQ(machine_.log, (std::vector<std::string>{"specific@2", "any@7"}));
}

TEST_F(StateMachineTest, RegisteringAPairAgainReplacesIt) {
  machine_.AddTransition(1, 0, 2, machine_.Record("first"));
  // Same event and source: the later call replaces the earlier target and action, so "first" never
  // runs.
  machine_.AddTransition(1, 0, 3, machine_.Record("second"));
  machine_.ProcessEvent(1);
  EXPECT_EQ(machine_.GetState(), 3);
  EXPECT_EQ(machine_.log, (std::vector<std::string>{"second@3"}));
}

// An action that registers its own pair again replaces the entry that holds it while it runs.
TEST_F(StateMachineTest, ActionMayReplaceItsOwnEntry) {
  // The closure reads its own captured string after it has replaced the entry holding it, so the
  // machine must keep the running action alive. The result 2 shows the running action's target
  // still applies, and the next round uses the replacement.
  machine_.AddTransition(1, 0, 2, [this, padding = std::string(100, 'x')] {
    machine_.AddTransition(1, 0, 3, machine_.Record("replacement"));
    return !padding.empty();
  });
  machine_.ProcessEvent(1);
  EXPECT_EQ(machine_.GetState(), 2);
  machine_.ResetState();
  machine_.ProcessEvent(1);
  EXPECT_EQ(machine_.GetState(), 3);
}

TEST_F(StateMachineTest, NegativeStatesAndEventsFormDistinctKeys) {
  // The pairs differ only in sign or in extreme values, so they must stay distinct keys; each row
  // must reach its own target.
  const struct {
    int32_t event, from, to;
  } rows[] = {{0, -1, 10}, {-1, 0, 11}, {-1, -1, 12}, {1, -1, 13}, {-2, 0x7FFFFFFF, 14}};
  for (const auto& row : rows) machine_.AddTransition(row.event, row.from, row.to, [] { return true; });
  for (const auto& row : rows) {
    machine_.SetInitialState(row.from);
    machine_.ProcessEvent(row.event);
    EXPECT_EQ(machine_.GetState(), row.to) << row.event << "/" << row.from;
  }
}

TEST_F(StateMachineTest, ResetReturnsToTheInitialStateWithoutAction) {
  machine_.SetInitialState(4);
  machine_.AddTransition(1, 4, 5, machine_.Record("a"));
  machine_.ProcessEvent(1);
  // Resetting returns to state 4, the initial one, without running an action, so the log keeps a
  // single entry.
  machine_.ResetState();
  EXPECT_EQ(machine_.GetState(), 4);
  EXPECT_EQ(machine_.log.size(), 1u);
}

}  // namespace
}  // namespace nexalib
