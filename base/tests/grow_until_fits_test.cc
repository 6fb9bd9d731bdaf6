#include "base/grow_until_fits.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kFirst = 260;
constexpr std::size_t kLargest = 32768;

// Reports a text of `length` units as GetModuleFileNameW does: cut short to the
// buffer, with the buffer's size as the result, when it does not fit.
std::optional<std::wstring> Fetch(std::size_t length) {
  return base::GrowUntilFits<wchar_t>(kFirst, kLargest, [length](wchar_t* data, std::size_t capacity) {
    const std::size_t written = std::min(length, capacity);
    for (std::size_t i = 0; i < written; ++i) data[i] = static_cast<wchar_t>(L'a' + i % 26);
    return written;
  });
}

TEST(GrowUntilFitsTest, ReturnsTheWholeTextUpToTheLargestBuffer) {
  struct Case {
    std::size_t length;
    bool fits;
  } cases[] = {
      {1, true},
      {kFirst - 1, true},
      {kFirst, true},  // fills the first buffer exactly: cut short, so it grows
      {20000, true},   // beyond the last doubling below the largest buffer
      {kLargest - 1, true},
      {kLargest, false},
      {100000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::optional<std::wstring> text = Fetch(c.length);
    ASSERT_EQ(text.has_value(), c.fits);
    if (!c.fits) continue;
    ASSERT_EQ(text->size(), c.length);
    EXPECT_EQ(text->back(), static_cast<wchar_t>(L'a' + (c.length - 1) % 26));
  }
}

TEST(GrowUntilFitsTest, AFailedCallGivesNothing) {
  int calls = 0;
  const auto text = base::GrowUntilFits<wchar_t>(kFirst, kLargest, [&](wchar_t*, std::size_t) {
    ++calls;
    return std::size_t{0};
  });
  EXPECT_FALSE(text.has_value());
  EXPECT_EQ(calls, 1);
}

}  // namespace
