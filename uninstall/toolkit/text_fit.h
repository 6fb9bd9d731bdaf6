// Trimming of a text that does not fit its box, ending it with "…".
#pragma once

#include <functional>
#include <string>

// `text` when fits(text); otherwise the longest prefix that fits with "…" appended
// (just "…" when none does). `fits` must hold for every prefix of a fitting text.
//   TrimWithEllipsis(L"abcdef", [](const std::wstring& t) { return t.size() <= 4; }) == L"abc…"
[[nodiscard]] std::wstring TrimWithEllipsis(const std::wstring& text,
                                            const std::function<bool(const std::wstring&)>& fits);
