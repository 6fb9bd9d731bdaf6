#pragma once

#include <string>

// The install log: easylogging++'s logger "trivial", written to a file and to
// standard output, one line per message:
//   10/12/2026 10:04:59.123 INFO  [trivial] 开始删除文件
//   10/12/2026 10:04:59.125 ERROR [trivial] OpenProcess fail, last error:5
// The program's own words are GBK bytes whatever the system's code page, so that the
// log reads the same everywhere; paths are written in the system's ANSI code page.

// Sends the log to `file` (an ANSI path). Call once at start-up, before any message.
void InitInstallLog(const std::string& file);

// The application-data folder of the user running the uninstaller followed by
// "\vantle\installlog.log"; the "vantle" folder is created when missing.
[[nodiscard]] std::string DefaultInstallLogPath();

// One message, built from the program's words and the paths it names:
//   LogInfo(LogText(L"移动文件失败:").Path(from).Words(L"到").Path(to));
class LogText {
 public:
  LogText(const wchar_t* words) { Words(words); }  // implicit: most messages are words only
  LogText& Words(const std::wstring& words);
  LogText& Path(const std::wstring& path);
  [[nodiscard]] const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

void LogInfo(const LogText& message);
void LogError(const LogText& message);
