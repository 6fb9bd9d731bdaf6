/*
 * Sets up easylogging++'s "trivial" logger and turns message pieces into the bytes it writes.
 * InitInstallLog must run before any message: it registers the logger and sends it to the file and
 * to standard output. LogText gathers the program's words as GBK and paths in the ANSI code page
 * into one byte string. LogInfo and LogError hand that string to the logger at their level.
 */
#include "uninstall/src/common/install_log.h"

#include <easylogging++.h>

#include "uninstall/src/common/ansi_text.h"

INITIALIZE_EASYLOGGINGPP

namespace {

constexpr const char* kLogger = "trivial";

}  // namespace

void InitInstallLog(const std::string& file) {
  el::Loggers::getLogger(kLogger);  // registers it
  el::Configurations settings;
  settings.setToDefault();
  settings.setGlobally(el::ConfigurationType::Filename, file);
  settings.setGlobally(el::ConfigurationType::ToFile, "true");
  settings.setGlobally(el::ConfigurationType::ToStandardOutput, "true");
  // Three digits after the seconds, as in ".123", which the format prints through %g.
  settings.setGlobally(el::ConfigurationType::SubsecondPrecision, "3");
  settings.setGlobally(el::ConfigurationType::PerformanceTracking, "false");
  settings.setGlobally(el::ConfigurationType::MaxLogFileSize, "0");
  // Info carries two spaces after its level so that the brackets line up with "ERROR".
  settings.set(el::Level::Info, el::ConfigurationType::Format,
               "%datetime{%d/%M/%Y %H:%m:%s.%g} %level  [%logger] %msg");
  settings.set(el::Level::Error, el::ConfigurationType::Format,
               "%datetime{%d/%M/%Y %H:%m:%s.%g} %level [%logger] %msg");
  el::Loggers::reconfigureLogger(kLogger, settings);
}

LogText& LogText::Words(const std::wstring& words) {
  bytes_ += WideToGbk(words);
  return *this;
}

LogText& LogText::Path(const std::wstring& path) {
  bytes_ += WideToAnsi(path);
  return *this;
}

void LogInfo(const LogText& message) { CLOG(INFO, kLogger) << message.bytes(); }

void LogError(const LogText& message) { CLOG(ERROR, kLogger) << message.bytes(); }
