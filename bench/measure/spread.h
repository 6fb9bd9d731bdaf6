// Figures of a benchmark that repeats its rounds inside one process: the median and
// the spread (lowest and highest) over the rounds, written as Google Benchmark
// counters "<name>" (median), "<name>_lo" and "<name>_hi".
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/measure/quantile.h"

namespace measure {

inline void Report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
  const Spread spread = SpreadOf(values);
  state.counters[name] = spread.median;
  state.counters[name + "_lo"] = spread.low;
  state.counters[name + "_hi"] = spread.high;
}

}  // namespace measure
