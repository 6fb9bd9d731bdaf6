// Wide printf into storage the caller keeps, for formatting that runs often and should
// not allocate: the text goes into `first` when it fits there, else into `spill`, grown
// four times at a time up to 16 M units. base::StringPrintV formats the same way.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>
#include <vector>

namespace base {

// `prefix` followed by `format` formatted with `args`. Returns a view into `first` or
// `spill`, valid until either changes; empty when the text does not fit in 16 M units
// or cannot be formatted.
std::wstring_view FormatWideInto(std::wstring_view prefix, wchar_t* first, size_t first_size,
                                 std::vector<wchar_t>& spill, const wchar_t* format, va_list args);

}  // namespace base
