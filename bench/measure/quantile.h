// The median, spread and quantiles of a benchmark's samples; plain C++, so that the
// benchmarks run under Wine without Google Benchmark use them too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace measure {

struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

// The value at quantile `q` (0..1) of `values`.
inline double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

}  // namespace measure
