#include "log_shell/log_shell.h"

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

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

// The limit of base::StringPrintV and its sequence of sizes (256, then four times the
// last), so that a line fits, or is dropped to an empty text, exactly when it would there.
constexpr size_t kSizeLimit = size_t{1} << 24;
constexpr size_t kLineSize = 1024;  // one of those sizes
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

// Formats `prefix` followed by `format` with `args` into `buffer` of `size` units.
// Returns the length, or -1 when it does not fit.
long FormatAt(wchar_t* buffer, size_t size, std::wstring_view prefix, const wchar_t* format,
              va_list args) {
  if (prefix.size() >= size) return -1;
  std::wmemcpy(buffer, prefix.data(), prefix.size());
  va_list copy;
  va_copy(copy, args);
  int written = vswprintf(buffer + prefix.size(), size - prefix.size(), format, copy);
  va_end(copy);
  if (written < 0 || prefix.size() + static_cast<size_t>(written) >= size) return -1;
  return static_cast<long>(prefix.size() + static_cast<size_t>(written));
}

// Writes "<tag> <prefix><format formatted>" as one record; the text is empty where
// base::StringPrintV would give an empty string.
void WriteLine(const char* tag, logging::LogSeverity severity, std::wstring_view prefix,
               const wchar_t* format, va_list args) {
  std::wstring_view formatted;
  std::vector<wchar_t> large;
  long length = FormatAt(Buffer().line, kLineSize, prefix, format, args);
  if (length >= 0) {
    formatted = std::wstring_view(Buffer().line, static_cast<size_t>(length));
  } else {
    for (size_t size = kLineSize * 4; size <= kSizeLimit; size *= 4) {
      large.resize(size);
      length = FormatAt(large.data(), size, prefix, format, args);
      if (length >= 0) {
        formatted = std::wstring_view(large.data(), static_cast<size_t>(length));
        break;
      }
    }
  }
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
