#include "log_shell/log_shell.h"

#include <charconv>
#include <cstdarg>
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

// The first size and the limit of base::StringPrintV, so that a line fits, or is
// dropped to an empty text, exactly when it would there.
constexpr size_t kFirstSize = 256;
constexpr size_t kSizeLimit = size_t{1} << 24;
// A buffer grown past this for one long line is given back afterwards.
constexpr size_t kKeptSize = size_t{1} << 16;

// Per thread, reused from line to line.
struct LineBuffers {
  std::wstring prefix;
  std::vector<wchar_t> wide;
  std::string text;
};

LineBuffers& Buffers() {
  thread_local LineBuffers buffers;
  return buffers;
}

// Puts `prefix` followed by `format` formatted with `args` into `buffer`, growing it
// the way base::StringPrintV does. Returns the length, or 0 (an empty text) where
// StringPrintV would give an empty string.
size_t FormatInto(std::wstring_view prefix, const wchar_t* format, va_list args,
                  std::vector<wchar_t>* buffer) {
  if (buffer->size() < kFirstSize) buffer->resize(kFirstSize);
  for (;;) {
    if (prefix.size() < buffer->size()) {
      std::wmemcpy(buffer->data(), prefix.data(), prefix.size());
      va_list copy;
      va_copy(copy, args);
      int written = vswprintf(buffer->data() + prefix.size(), buffer->size() - prefix.size(),
                              format, copy);
      va_end(copy);
      if (written >= 0 && prefix.size() + static_cast<size_t>(written) < buffer->size()) {
        return prefix.size() + static_cast<size_t>(written);
      }
    }
    if (buffer->size() >= kSizeLimit) return 0;
    buffer->resize(buffer->size() * 4);
  }
}

// Writes "<tag> <prefix><detail formatted>" as one record.
void WriteLine(const char* tag, logging::LogSeverity severity, std::wstring_view prefix,
               const wchar_t* format, va_list args) {
  LineBuffers& buffers = Buffers();
  size_t length = FormatInto(prefix, format, args, &buffers.wide);
  buffers.text.assign(tag);
  buffers.text.push_back(' ');
  base::AppendWideAsUTF8(std::wstring_view(buffers.wide.data(), length), &buffers.text);
  logging::LogText(__FILE__, kRecordLine, severity, buffers.text);
  if (buffers.wide.size() > kKeptSize) std::vector<wchar_t>(kFirstSize).swap(buffers.wide);
  if (buffers.text.capacity() > kKeptSize) std::string().swap(buffers.text);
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
  if (std::wcschr(qualified_name, L'%') != nullptr) {
    // The name is part of the format of the two-stage line: keep its meaning there.
    std::wstring format = base::StringPrintf(L"%ls, %d, %ls", qualified_name, number, detail);
    WriteLine(tag, record_severity, std::wstring_view(), format.c_str(), args);
  } else {
    std::wstring& prefix = Buffers().prefix;
    prefix.assign(qualified_name);
    prefix += L", ";
    char digits[16];
    std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    prefix.append(digits, end.ptr);
    prefix += L", ";
    WriteLine(tag, record_severity, prefix, detail, args);
  }
  va_end(args);
}
