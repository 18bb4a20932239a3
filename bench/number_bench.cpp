// Number display and conversion against the C library's on the same inputs.
#include "number_figures.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "num/arith.hpp"
#include "num/number_conversion.hpp"
#include "num/number_display.hpp"
#include "support/long_double_bridge.hpp"

namespace {

// Results as the calculators show them: frequencies, periods, and a few far
// from the usual range.
const long double values[] = {520.0L,  5.2L,     0.0019230769L, 123.456L, 12345.678L, 0.125L,     -5.2L, 99.995L,
                              1.5e20L, 0.00005L, 7.2200000001L, 1.0e-12L, 144300.0L,  0.6930000L, 48.0L, 3.3333333333L};
const std::vector<zor::extended> extended_values = [] {
  std::vector<zor::extended> v;
  for (long double x : values) v.push_back(zor::testing::to_extended(x));
  return v;
}();

const std::vector<std::string> tokens = {"1000",  "4.7e-3",   "0.0019230769", "12345.678", "1e-6", "-520",
                                         "47000", "0.000001", "2.2E+3",       "100",       "1.5",  "680e-9"};

template <int Decimals>
void format_fixed_bench(benchmark::State& state) {
  const int width = Decimals == 2 ? 6 : 2;
  for (auto _ : state) {
    for (const zor::extended& v : extended_values) {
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

// Operands as the calculators meet them: normal values of every size from
// 10^-15 to 10^15, the same for the type and for the x87 instruction.
struct operand_pair {
  zor::extended a, b;
  long double x, y;
};
const std::vector<operand_pair> pairs = [] {
  std::vector<operand_pair> v;
  std::uint64_t state = 88172645463325252u;
  const auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 64; ++i) {
    const auto one = [&] {
      const auto field = static_cast<std::uint16_t>(zor::extended::bias - 50 + static_cast<int>(next() % 100));
      return zor::extended::from_bits(field, next() | zor::extended::integer_bit);
    };
    const zor::extended a = one(), b = one();
    v.push_back({a, b, zor::testing::to_long_double(a), zor::testing::to_long_double(b)});
  }
  return v;
}();

template <zor::extended (*Op)(zor::extended, zor::extended, zor::fp_flags&)>
void extended_bench(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& p : pairs) {
      zor::fp_flags flags = 0;
      benchmark::DoNotOptimize(Op(p.a, p.b, flags));
      benchmark::DoNotOptimize(flags);
    }
  }
  state.SetItemsProcessed(state.iterations() * pairs.size());
}

void extended_round_bench(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& p : pairs) {
      zor::fp_flags flags = 0;
      benchmark::DoNotOptimize(zor::round_to_integer(p.a, flags));
      benchmark::DoNotOptimize(flags);
    }
  }
  state.SetItemsProcessed(state.iterations() * pairs.size());
}

// The x87 instruction on the same operands, in the unit's registers.
enum class x87_op { mul, div, add, sub, round };

template <x87_op Op>
void x87_bench(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& p : pairs) {
      long double x = p.x, r;
      const long double y = p.y;
      if constexpr (Op == x87_op::mul) asm volatile("fmul %%st(1), %%st" : "=t"(r) : "0"(x), "u"(y));
      if constexpr (Op == x87_op::div) asm volatile("fdiv %%st(1), %%st" : "=t"(r) : "0"(x), "u"(y));
      if constexpr (Op == x87_op::add) asm volatile("fadd %%st(1), %%st" : "=t"(r) : "0"(x), "u"(y));
      if constexpr (Op == x87_op::sub) asm volatile("fsub %%st(1), %%st" : "=t"(r) : "0"(x), "u"(y));
      if constexpr (Op == x87_op::round) asm volatile("frndint" : "=t"(r) : "0"(x));
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * pairs.size());
}

BENCHMARK(extended_bench<zor::mul>)->Name("extended/mul");
BENCHMARK(x87_bench<x87_op::mul>)->Name("x87/fmul");
BENCHMARK(extended_bench<zor::div>)->Name("extended/div");
BENCHMARK(x87_bench<x87_op::div>)->Name("x87/fdiv");
BENCHMARK(extended_bench<zor::add>)->Name("extended/add");
BENCHMARK(x87_bench<x87_op::add>)->Name("x87/fadd");
BENCHMARK(extended_bench<zor::sub>)->Name("extended/sub");
BENCHMARK(x87_bench<x87_op::sub>)->Name("x87/fsub");
BENCHMARK(extended_round_bench)->Name("extended/round_to_integer");
BENCHMARK(x87_bench<x87_op::round>)->Name("x87/frndint");

BENCHMARK(format_fixed_bench<2>)->Name("format_fixed/w6.d2");
BENCHMARK(snprintf_bench<2>)->Name("snprintf/%6.2Lf");
BENCHMARK(format_fixed_bench<4>)->Name("format_fixed/w2.d4");
BENCHMARK(snprintf_bench<4>)->Name("snprintf/%2.4Lf");
BENCHMARK(convert_token_bench)->Name("convert_token");
BENCHMARK(strtold_bench)->Name("strtold");

}  // namespace

// Each benchmark repeated; the time per value of each repetition becomes a
// sample, and the C library's routine on the same inputs is the floor.
namespace zor::bench {

std::vector<figure> number_figures(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=9";
  std::string min_time = "--benchmark_min_time=0.05";
  args.insert(args.begin() + 1, {repetitions.data(), min_time.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  class collector : public benchmark::BenchmarkReporter {
   public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        ns_per_iteration[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
        const auto items = run.counters.find("items_per_second");
        if (items == run.counters.end() || items->second.value <= 0) continue;
        ns_per_item[run.benchmark_name()].push_back(1e9 / items->second.value);
      }
    }
    std::map<std::string, std::vector<double>> ns_per_item;
    std::map<std::string, std::vector<double>> ns_per_iteration;
  } results;
  benchmark::RunSpecifiedBenchmarks(&results);
  benchmark::Shutdown();

  std::vector<figure> out;
  auto add = [&](const char* name, const char* ours, const char* floor, const char* floor_name) {
    figure f{name, "ns/value"};
    f.samples = results.ns_per_item[ours];
    f.floor = results.ns_per_item[floor];
    f.floor_name = floor_name;
    if (!f.samples.empty()) out.push_back(std::move(f));
  };
  add("format_fixed, width 6, 2 decimals", "format_fixed/w6.d2", "snprintf/%6.2Lf", "snprintf %6.2Lf");
  add("format_fixed, width 2, 4 decimals", "format_fixed/w2.d4", "snprintf/%2.4Lf", "snprintf %2.4Lf");
  add("convert_token", "convert_token", "strtold", "strtold");
  add("extended mul", "extended/mul", "x87/fmul", "x87 fmul on the same operands");
  add("extended div", "extended/div", "x87/fdiv", "x87 fdiv on the same operands");
  add("extended add", "extended/add", "x87/fadd", "x87 fadd on the same operands");
  add("extended sub", "extended/sub", "x87/fsub", "x87 fsub on the same operands");
  add("extended round_to_integer", "extended/round_to_integer", "x87/frndint", "x87 frndint on the same operands");
  for (const char* name : {"render/new screen", "render/new screen, cold caches", "render/one character",
                           "console/draw the prefix table"}) {
    figure f{std::string(name) + " (in process)", "ns/frame"};
    f.samples = results.ns_per_iteration[name];
    if (!f.samples.empty()) out.push_back(std::move(f));
  }
  return out;
}

}  // namespace zor::bench
