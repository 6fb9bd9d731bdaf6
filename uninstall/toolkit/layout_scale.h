// Puts a parsed control tree at a screen's scale. The rectangles read from the layout
// are kept, so that any number of scale changes lands on the same pixels as the first.
#pragma once

#include <utility>
#include <vector>

#include "uninstall/toolkit/sw_container.h"

class CSWLayoutScale {
 public:
  // Remembers the rectangle of `root` and of every control below it, as parsed.
  explicit CSWLayoutScale(const SWControlPtr& root);

  // Gives every control its rectangle at `dpi`.
  void Apply(int dpi) const;

 private:
  void Record(const SWControlPtr& control);

  std::vector<std::pair<SWControlPtr, SWRect>> layout_rects_;  // document order
};
