#pragma once

#include <string>

// Wide text in the system's ANSI code page; characters it lacks become "?".
[[nodiscard]] std::string WideToAnsi(const std::wstring& text);

// Wide text in GBK (code page 936), whatever the system's code page.
[[nodiscard]] std::string WideToGbk(const std::wstring& text);
