// Figures of a benchmark that repeats its rounds inside one process: the median and
// the spread (lowest and highest) over the rounds, written as Google Benchmark
// counters "<name>" (median), "<name>_lo" and "<name>_hi".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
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
  return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

inline void Report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
  const Spread spread = SpreadOf(values);
  state.counters[name] = spread.median;
  state.counters[name + "_lo"] = spread.low;
  state.counters[name + "_hi"] = spread.high;
}

}  // namespace measure
