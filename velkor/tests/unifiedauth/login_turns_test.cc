/*
 * Checks LoginTurns on its own: current() names the running login and End() moves on, so answers
 * of an ended login no longer count. BeginOpen and TakeOpenReport pair each open with exactly one
 * report, and a new open is refused while an ended login's open is still unreported.
 */
#include "unifiedauth/login_turns.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginTurnsTest, AnswersBelongToTheLoginTheyWereSentFor) {
  LoginTurns turns;
  const uint32_t first = turns.current();
  EXPECT_TRUE(turns.IsCurrent(first));
  turns.End();
  EXPECT_FALSE(turns.IsCurrent(first));
  EXPECT_TRUE(turns.IsCurrent(turns.current()));
}

TEST(LoginTurnsTest, AnOpenReportBelongsToTheLoginWhoseOpenIsOutstanding) {
  LoginTurns turns;
  EXPECT_FALSE(turns.TakeOpenReport()) << "no open outstanding: nobody's";
  ASSERT_TRUE(turns.BeginOpen());
  EXPECT_TRUE(turns.TakeOpenReport());
  EXPECT_FALSE(turns.TakeOpenReport()) << "one report per open";
}

TEST(LoginTurnsTest, TheNextLoginOpensOnlyOnceTheEndedLoginsOpenIsReported) {
  LoginTurns turns;
  ASSERT_TRUE(turns.BeginOpen());
  turns.End();
  EXPECT_FALSE(turns.BeginOpen()) << "the ended login's open is still outstanding";
  EXPECT_FALSE(turns.TakeOpenReport()) << "that report is the ended login's";
  ASSERT_TRUE(turns.BeginOpen());
  EXPECT_TRUE(turns.TakeOpenReport());
}

TEST(LoginTurnsTest, AReportAfterTheLoginEndedIsNotTheNextLoginsAnswer) {
  LoginTurns turns;
  ASSERT_TRUE(turns.BeginOpen());
  turns.End();
  // Even after a second End, the outstanding report is taken by neither call, since its login has
  // ended.
  turns.End();
  EXPECT_FALSE(turns.TakeOpenReport());
  EXPECT_FALSE(turns.TakeOpenReport());
}

}  // namespace
