// The benchmark's figures: samples of one measurement beside the samples of
// its floor, and the one table they are printed in.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zor::bench {

struct summary {
  double median = 0, min = 0, max = 0, p99 = 0;
  std::size_t count = 0;
};
summary summarise(std::vector<double> samples);

// How a figure is judged against its floor.
enum class aim_kind {
  ratio,    // median (and p99, where it matters) at most `aim` times the floor's
  zero,     // every sample zero
  at_most,  // median and p99 at most `aim`, in the figure's unit
  report,   // no aim: reported only
};

struct figure {
  figure() = default;
  figure(std::string n, std::string u) : name(std::move(n)), unit(std::move(u)) {}

  std::string name;
  std::string unit;
  std::vector<double> samples;
  std::vector<double> floor;  // empty when the figure has no floor
  std::string floor_name;
  aim_kind kind = aim_kind::report;
  double aim = 0;
  bool judge_p99 = false;
  std::string note;
};

void print_table(const std::vector<figure>& figures);

}  // namespace zor::bench
