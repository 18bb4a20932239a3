// Number display and conversion against the C library's on the same inputs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "num/arith.hpp"
#include "num/number_display.hpp"
#include "num/number_entry.hpp"

namespace {

// Results as the calculators show them: frequencies, periods, and a few far
// from the usual range.
const long double values[] = {520.0L,  5.2L,     0.0019230769L, 123.456L, 12345.678L, 0.125L,     -5.2L, 99.995L,
                              1.5e20L, 0.00005L, 7.2200000001L, 1.0e-12L, 144300.0L,  0.6930000L, 48.0L, 3.3333333333L};

const std::vector<std::string> tokens = {"1000",  "4.7e-3",   "0.0019230769", "12345.678", "1e-6", "-520",
                                         "47000", "0.000001", "2.2E+3",       "100",       "1.5",  "680e-9"};

template <int Decimals>
void format_fixed_bench(benchmark::State& state) {
  const int width = Decimals == 2 ? 6 : 2;
  for (auto _ : state) {
    for (long double v : values) {
      auto text = zor::format_fixed(v, width, Decimals);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(values));
}

template <int Decimals>
void snprintf_bench(benchmark::State& state) {
  const char* format = Decimals == 2 ? "%6.2Lf" : "%2.4Lf";
  char buffer[64];
  for (auto _ : state) {
    for (long double v : values) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, format, v));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(values));
}

void convert_token_bench(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& t : tokens) benchmark::DoNotOptimize(zor::convert_token(t));
  }
  state.SetItemsProcessed(state.iterations() * tokens.size());
}

void strtold_bench(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& t : tokens) {
      char* end = nullptr;
      benchmark::DoNotOptimize(std::strtold(t.c_str(), &end));
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() * tokens.size());
}

BENCHMARK(format_fixed_bench<2>)->Name("format_fixed/w6.d2");
BENCHMARK(snprintf_bench<2>)->Name("snprintf/%6.2Lf");
BENCHMARK(format_fixed_bench<4>)->Name("format_fixed/w2.d4");
BENCHMARK(snprintf_bench<4>)->Name("snprintf/%2.4Lf");
BENCHMARK(convert_token_bench)->Name("convert_token");
BENCHMARK(strtold_bench)->Name("strtold");

}  // namespace

int main(int argc, char** argv) {
  zor::set_up_arithmetic();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
