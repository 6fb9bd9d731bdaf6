#include "log_shell/log_shell.h"

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "base/wide_format.h"

namespace {

logging::LogSeverity RecordSeverity(int severity) {
  switch (severity) {
    case logging::LOG_ERROR:
      return logging::LOG_ERROR;
    case logging::LOG_WARNING:
      return logging::LOG_WARNING;
    default:
      return logging::LOG_INFO;
  }
}

// Every record names this file and this line in its "[file:line]" field, as it always
// has: readers of the log files match on it.
constexpr int kRecordLine = 31;

constexpr size_t kLineSize = 1024;
constexpr size_t kPrefixSize = 256;

// Per thread, reused from line to line. Plain arrays: with MinGW's emulated TLS, the
// destructor of a thread_local object would run after its storage has been freed.
struct LineBuffer {
  wchar_t prefix[kPrefixSize];
  wchar_t line[kLineSize];
};

LineBuffer& Buffer() {
  thread_local LineBuffer buffer;
  return buffer;
}

// Writes "<tag> <prefix><format formatted>" as one record.
void WriteLine(const char* tag, logging::LogSeverity severity, std::wstring_view prefix,
               const wchar_t* format, va_list args) {
  std::vector<wchar_t> spill;
  const std::wstring_view formatted =
      base::FormatWideInto(prefix, Buffer().line, kLineSize, spill, format, args);
  std::string text;
  text.reserve(std::strlen(tag) + 1 + formatted.size());
  text.append(tag);
  text.push_back(' ');
  base::AppendWideAsUTF8(formatted, &text);
  logging::LogText(__FILE__, kRecordLine, severity, text);
}

// "<qualified_name>, <number>, " in the calling thread's prefix buffer; empty when it
// does not fit there.
std::wstring_view Prefix(const wchar_t* qualified_name, int number) {
  wchar_t* prefix = Buffer().prefix;
  size_t name_length = std::wcslen(qualified_name);
  char digits[16];
  std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
  size_t digit_count = static_cast<size_t>(end.ptr - digits);
  size_t length = name_length + 2 + digit_count + 2;
  if (length > kPrefixSize) return {};
  wchar_t* write = std::wmemcpy(prefix, qualified_name, name_length) + name_length;
  *write++ = L',';
  *write++ = L' ';
  for (size_t i = 0; i < digit_count; ++i) *write++ = static_cast<wchar_t>(digits[i]);
  *write++ = L',';
  *write++ = L' ';
  return std::wstring_view(prefix, length);
}

}  // namespace

bool LogShellEnabled(int severity) {
  return logging::ShouldCreateLogMessage(RecordSeverity(severity));
}

void LogShell(const char* tag, int severity, const wchar_t* format, ...) {
  logging::LogSeverity record_severity = RecordSeverity(severity);
  if (!logging::ShouldCreateLogMessage(record_severity)) return;
  va_list args;
  va_start(args, format);
  WriteLine(tag, record_severity, std::wstring_view(), format, args);
  va_end(args);
}

void LogShellCall(const char* tag, int severity, const wchar_t* qualified_name, int number,
                  const wchar_t* detail, ...) {
  logging::LogSeverity record_severity = RecordSeverity(severity);
  if (!logging::ShouldCreateLogMessage(record_severity)) return;
  va_list args;
  va_start(args, detail);
  std::wstring_view prefix;
  // A '%' in the name is part of the format of the two-stage line: keep its meaning there.
  if (std::wcschr(qualified_name, L'%') == nullptr) prefix = Prefix(qualified_name, number);
  if (!prefix.empty()) {
    WriteLine(tag, record_severity, prefix, detail, args);
  } else {
    std::wstring format = base::StringPrintf(L"%ls, %d, %ls", qualified_name, number, detail);
    WriteLine(tag, record_severity, std::wstring_view(), format.c_str(), args);
  }
  va_end(args);
}
