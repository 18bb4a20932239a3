#include "design_figures.hpp"

#include <chrono>
#include <string>

#include "design/design.hpp"

namespace zor::bench {
namespace {

// Milliseconds of each of `samples` runs, after one to warm up.
std::vector<double> time_runs(const std::vector<std::string>& args, int samples) {
  std::vector<double> ms;
  for (int i = -1; i < samples; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const design_outcome d = run_design(args, language::english, encoding::utf8);
    const auto end = std::chrono::steady_clock::now();
    if (d.exit_code != 0 || d.output.empty()) return {};
    if (i >= 0) ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return ms;
}

}  // namespace

std::vector<figure> design_figures(int samples) {
  std::vector<figure> out;
  const auto add = [&](const char* name, const std::vector<std::string>& args, const char* note) {
    figure f{name, "ms/search"};
    f.samples = time_runs(args, samples);
    f.kind = aim_kind::at_most;
    f.aim = 50;
    f.note = note;
    if (!f.samples.empty()) out.push_back(std::move(f));
  };
  add("design ne555-astable, E192 x E192 x E24",
      {"ne555-astable", "--freq", "1k", "--duty", "60%", "--series", "E192", "--cap-series", "E24"},
      "1 kHz, 60 %, default ranges: 577 x 577 x 169 combinations");
  add("design ne555-astable without a duty",
      {"ne555-astable", "--freq", "1k", "--series", "E192", "--cap-series", "E24"}, "1 kHz, any duty, default ranges");
  add("design nand, E24 x E6", {"nand", "--freq", "1k", "--series", "E24", "--cap-series", "E6"},
      "1 kHz, default ranges: 73 x 43 combinations");
  return out;
}

}  // namespace zor::bench
