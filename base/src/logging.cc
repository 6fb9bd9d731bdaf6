#include "base/logging.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <atomic>
#include <mutex>
#include <sstream>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/src/log_batch_sink.h"
#include "base/strings.h"

namespace logging {
namespace {

struct Settings {
  int level = LOG_INFO;
  int max_size_mb = 10;
  int max_files = 3;
};

Settings ReadSettings(const base::FilePath& file) {
  Settings settings;
  std::string text;
  if (!base::ReadFileToString(file, &text)) return settings;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    int value = 0;
    std::string value_text = line.substr(equals + 1);
    if (!value_text.empty() && value_text.back() == '\r') value_text.pop_back();
    if (!base::StringToInt(value_text, &value)) continue;
    if (key == "level") settings.level = value;
    if (key == "max_size_mb" && value > 0) settings.max_size_mb = value;
    if (key == "max_files" && value >= 0) settings.max_files = value;
  }
  return settings;
}

struct Logger {
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<internal::LogBatchSink> sink;
};

std::atomic<int> g_min_level{LOG_INFO};
std::atomic<bool> g_file_open{false};  // mirrors g_logger.logger != nullptr
std::mutex g_lock;
// The logger and its writer thread are never destroyed by static destructors: a
// writer still alive at exit would be joined there, which on Windows runs under
// the loader lock and never returns. ShutdownLogging ends them properly.
Logger& g_logger = *new Logger;  // Guarded by g_lock
bool g_shutdown_registered = false;  // Guarded by g_lock

spdlog::level::level_enum ToSpdlogLevel(LogSeverity severity) {
  switch (severity) {
    case LOG_INFO:
      return spdlog::level::info;
    case LOG_WARNING:
      return spdlog::level::warn;
    default:
      return spdlog::level::err;
  }
}

Logger CurrentLogger() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_logger;
}

// The logger alone: it holds the sink, and a record needs nothing else.
std::shared_ptr<spdlog::logger> CurrentSpdlogLogger() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_logger.logger;
}

void ShutdownAtExit(void*) { ShutdownLogging(); }

// spdlog takes wide file names where the platform's are wide.
template <typename FileName = spdlog::filename_t>
FileName LogFileName(const base::FilePath& path) {
  if constexpr (std::is_same_v<FileName, std::wstring>) {
    return path.value();
  } else {
    return path.AsUTF8Unsafe();
  }
}

}  // namespace

LogSeverity GetMinLogLevel() { return g_min_level.load(std::memory_order_relaxed); }
void SetMinLogLevel(LogSeverity level) { g_min_level.store(level, std::memory_order_relaxed); }

bool ShouldCreateLogMessage(LogSeverity severity) {
  return severity >= GetMinLogLevel() && g_file_open.load(std::memory_order_relaxed);
}

bool InitAsycLoggingHandler(const base::FilePath& settings_file, const base::FilePath& log_file) {
  Settings settings = ReadSettings(settings_file);
  SetMinLogLevel(settings.level);
  ShutdownLogging();
  try {
    std::lock_guard<std::mutex> guard(g_lock);
    auto file_sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        LogFileName(log_file),
        static_cast<size_t>(settings.max_size_mb) * 1024 * 1024, static_cast<size_t>(settings.max_files));
    // Records reach the file through the batching sink's own thread; the logger
    // itself writes nothing on the caller's thread.
    auto sink = std::make_shared<internal::LogBatchSink>(file_sink);
    auto logger = std::make_shared<spdlog::logger>("base", sink);
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%L] [%t] [%s:%#] %v");
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::err);
    g_logger = {logger, sink};
    g_file_open.store(true, std::memory_order_relaxed);
    if (!g_shutdown_registered) {
      g_shutdown_registered = base::AtExitManager::RegisterCallback(&ShutdownAtExit, nullptr);
    }
    return true;
  } catch (const spdlog::spdlog_ex&) {
    return false;
  }
}

void FlushLogging() {
  Logger current = CurrentLogger();
  if (!current.logger) return;
  current.sink->WaitUntilWritten();
}

void ShutdownLogging() {
  Logger ended;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    ended = std::move(g_logger);
    g_file_open.store(false, std::memory_order_relaxed);
  }
  // The sink writes what is pending and joins its writer when the last record in
  // flight on another thread lets go of it.
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : file_(file), line_(line), severity_(severity) {}

void LogText(const char* file, int line, LogSeverity severity, std::string_view text) {
  if (!ShouldCreateLogMessage(severity)) return;
  std::shared_ptr<spdlog::logger> logger = CurrentSpdlogLogger();
  if (!logger) return;
  logger->log(spdlog::source_loc{file, line, ""}, ToSpdlogLevel(severity),
              spdlog::string_view_t(text.data(), text.size()));
}

LogMessage::~LogMessage() {
  if (!ShouldCreateLogMessage(severity_)) return;
  LogText(file_, line_, severity_, stream_.str());
}

}  // namespace logging
