/*
 * Tests the asynchronous file logger end to end: settings parsing and level filtering,
 * re-initialisation onto a new file, shutdown cutting off later records, FlushLogging waiting for
 * every queued record, and ordering across threads. Each test reads the log file back and searches
 * it for marker strings.
 */
#include "base/logging.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/file_util.h"
#include "base/tests/temp_dir.h"

namespace {

std::string ReadAll(const base::FilePath& file) {
  std::string text;
  base::ReadFileToString(file, &text);
  return text;
}

TEST(LoggingTest, RecordsAtOrAboveTheConfiguredLevelReachTheFile) {
  TempDir temp;
  base::FilePath settings = temp.path().Append(L"log.setting");
  // The settings mix a comment line with CRLF and LF line endings, so the parser must accept both;
  // level=1 makes warning the minimum, as the two ShouldCreateLogMessage checks confirm.
  const char kSettings[] = "# comment\nlevel=1\r\nmax_files=2\n";
  ASSERT_GT(file_util::WriteFile(settings, kSettings, sizeof(kSettings) - 1), 0);
  // The data subdirectory is not created here, so the records reach the file only if the handler
  // creates it.
  base::FilePath log = temp.path().Append(L"data").Append(L"log.log");
  ASSERT_TRUE(logging::InitAsycLoggingHandler(settings, log));
  EXPECT_EQ(logging::GetMinLogLevel(), 1);
  EXPECT_FALSE(logging::ShouldCreateLogMessage(logging::LOG_INFO));
  EXPECT_TRUE(logging::ShouldCreateLogMessage(logging::LOG_WARNING));

  logging::LogMessage(__FILE__, __LINE__, logging::LOG_INFO).stream() << "info-record";
  logging::LogMessage(__FILE__, __LINE__, logging::LOG_WARNING).stream() << "warning-record";
  logging::LogMessage(__FILE__, __LINE__, logging::LOG_ERROR).stream() << "error-record";
  logging::FlushLogging();

  std::string text = ReadAll(log);
  EXPECT_EQ(text.find("info-record"), std::string::npos);
  EXPECT_NE(text.find("warning-record"), std::string::npos);
  EXPECT_NE(text.find("error-record"), std::string::npos);
  logging::ShutdownLogging();
}

TEST(LoggingTest, MissingSettingsMeanDefaultsAndReInitSwitchesFiles) {
  TempDir temp;
  base::FilePath first = temp.path().Append(L"first.log");
  base::FilePath second = temp.path().Append(L"second.log");
  // A settings path that does not exist leaves the defaults in place, with INFO as the minimum
  // level.
  ASSERT_TRUE(logging::InitAsycLoggingHandler(temp.path().Append(L"absent"), first));
  EXPECT_EQ(logging::GetMinLogLevel(), logging::LOG_INFO);
  logging::LogMessage(__FILE__, __LINE__, logging::LOG_INFO).stream() << "to-first";
  // Initialising again moves output to the second file; the checks below show that earlier records
  // stay only in the first.
  ASSERT_TRUE(logging::InitAsycLoggingHandler(temp.path().Append(L"absent"), second));
  logging::LogMessage(__FILE__, __LINE__, logging::LOG_INFO).stream() << "to-second";
  logging::ShutdownLogging();
  // After shutdown no level creates a message, so the record below must appear in neither file.
  EXPECT_FALSE(logging::ShouldCreateLogMessage(logging::LOG_ERROR));
  logging::LogMessage(__FILE__, __LINE__, logging::LOG_ERROR).stream() << "after-shutdown";

  EXPECT_NE(ReadAll(first).find("to-first"), std::string::npos);
  std::string second_text = ReadAll(second);
  EXPECT_NE(second_text.find("to-second"), std::string::npos);
  EXPECT_EQ(second_text.find("to-first"), std::string::npos);
  EXPECT_EQ(second_text.find("after-shutdown"), std::string::npos);
}

TEST(LoggingTest, FlushWaitsForEveryRecordEvenWhenAnErrorFlushedEarlier) {
  TempDir temp;
  base::FilePath log = temp.path().Append(L"log.log");
  ASSERT_TRUE(logging::InitAsycLoggingHandler(temp.path().Append(L"absent"), log));
  // An error record flushes on its own; that flush must not count as the one
  // FlushLogging waits for.
  for (int round = 0; round < 20; ++round) {
    logging::LogMessage(__FILE__, __LINE__, logging::LOG_ERROR).stream() << "error-" << round;
    // The 200 info records per round build a backlog behind the error record, so a flush that
    // returned at the error's own flush would miss the round's last info record.
    for (int i = 0; i < 200; ++i) {
      logging::LogMessage(__FILE__, __LINE__, logging::LOG_INFO).stream() << "info-" << round << "-" << i;
    }
    logging::FlushLogging();
    // Only the round's last info record is looked for, because it is the one written last.
    ASSERT_NE(ReadAll(log).find("info-" + std::to_string(round) + "-199"), std::string::npos)
        << "round " << round;
  }
  logging::ShutdownLogging();
}

// Records are written in batches on the logger's own thread; none may be lost or
// reordered on the way, also when loggers outrun the writer and have to wait.
TEST(LoggingTest, ShutdownWritesEveryRecordOfEveryThreadInOrder) {
  TempDir temp;
  base::FilePath log = temp.path().Append(L"log.log");
  ASSERT_TRUE(logging::InitAsycLoggingHandler(temp.path().Append(L"absent"), log));
  constexpr int kThreads = 3;
  constexpr int kRecords = 4000;  // together more than the writer lets wait at once
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kRecords; ++i) {
        logging::LogMessage(__FILE__, __LINE__, logging::LOG_INFO).stream() << "t" << t << "-" << i << ";";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  logging::ShutdownLogging();

  const std::string text = ReadAll(log);
  for (int t = 0; t < kThreads; ++t) {
    // at carries forward, so each record must be found after the previous one, which proves order
    // within a thread while records of different threads may interleave.
    size_t at = 0;
    for (int i = 0; i < kRecords; ++i) {
      at = text.find("t" + std::to_string(t) + "-" + std::to_string(i) + ";", at);
      ASSERT_NE(at, std::string::npos) << "thread " << t << " record " << i;
    }
  }
}

}  // namespace
