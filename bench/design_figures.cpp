#include "design_figures.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "design/circuit.hpp"
#include "design/design.hpp"

namespace zor::bench {
namespace {

using words = std::vector<std::string>;

// Milliseconds of one run, or a negative value for a refused request.
double one_run(const words& args) {
  const auto start = std::chrono::steady_clock::now();
  const design_outcome d = run_design(args, language::english, encoding::utf8);
  const auto end = std::chrono::steady_clock::now();
  if (d.exit_code != 0 || d.output.empty()) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Milliseconds of each of `samples` runs, after one to warm up.
std::vector<double> time_runs(const words& args, int samples) {
  std::vector<double> ms;
  for (int i = -1; i < samples; ++i) {
    const double t = one_run(args);
    if (t < 0) return {};
    if (i >= 0) ms.push_back(t);
  }
  return ms;
}

// The most memory a request takes: the peak resident size of a child that
// answers it alone, in MB (the child's own start counted in).
double peak_megabytes(const words& args) {
  const pid_t child = fork();
  if (child == 0) _exit(run_design(args, language::english, encoding::utf8).exit_code);
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

std::string joined(const words& args) {
  std::string out;
  for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
  return out;
}

// A stock file of 10000 resistors and capacitors, made once.
std::string stock_file() {
  static const std::string path = [] {
    char name[] = "/tmp/zor_bench_stock_XXXXXX";
    const int fd = mkstemp(name);
    std::string text;
    for (int i = 0; i < 10000; ++i) {
      // Spread over six decades, every tenth a capacitor.
      const double v = std::pow(10, 2 + 6 * ((i * 7919) % 10000) / 10000.0);
      char line[32];
      std::snprintf(line, sizeof line, i % 10 == 0 ? "%.3gp\n" : "%.3g\n", v);
      text += line;
    }
    if (fd >= 0) {
      (void)!write(fd, text.data(), text.size());
      close(fd);
    }
    return std::string(name);
  }();
  return path;
}

// The requests' space where a search works hardest: every kind; targets far
// below, inside and far above what the ranges reach; duties near both ends,
// in the middle and beyond them; the default ranges and the widest that a
// search takes with the finest series, the most pairs and the largest
// stock; one row and the most rows.
std::vector<words> hard_requests(bool quick) {
  std::vector<words> out;
  const words wide_five = {"--series",  "E192",       "--cap-series", "E24",
                           "--r-range", "1e-30:1e30", "--c-range",    "1e-30F:1e30F"};
  // 1537 x 289 lines, just below the most a search takes.
  const words wide_astable = {"--series",  "E192",   "--cap-series", "E24",
                              "--r-range", "10:1e9", "--c-range",    "1e-12F:1F"};
  const words fine = {"--series", "E192", "--cap-series", "E24"};
  // The most values --combine pairs (145 of E48), one C1.
  const words pairs = {"--combine", "--series", "E48", "--r-range", "1k:1M", "--c1", "10n"};
  // A drawer of 10000 values, the most a stock file holds.
  const words drawer = {"--stock", stock_file()};
  for (const design::circuit& c : design::all_circuits()) {
    const words duties = c.astable ? words{"", "5.01%", "50.01%", "60%", "99.99%", "99.9999%"} : words{""};
    const bool one_shot = c.record->formula->gives_pulse;
    for (const char* freq : {"1e-3", "1", "1k", "38k", "1e6", "3e15"}) {
      for (const std::string& duty : duties) {
        for (const words* ranges : {&fine, c.astable ? &wide_astable : &wide_five, &pairs, &drawer}) {
          for (const char* count : {"1", "100"}) {
            if (quick && std::string_view(count) == "1") continue;
            // A one-shot's pulse: the frequency's inverse.
            const std::string wanted = one_shot ? std::to_string(1 / std::stod(freq)) : freq;
            words w = {std::string(c.name), one_shot ? "--pulse" : "--freq", wanted, "--count", count};
            if (!duty.empty()) w.insert(w.end(), {"--duty", duty});
            w.insert(w.end(), ranges->begin(), ranges->end());
            out.push_back(std::move(w));
          }
        }
      }
    }
  }
  return out;
}

}  // namespace

std::vector<figure> design_figures(int samples) {
  std::vector<figure> out;
  const auto add = [&](const char* name, const words& args, const char* note) {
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

  // The slowest request of the space, timed again, and the most memory
  // any of the slowest takes.
  const std::vector<words> requests = hard_requests(samples < 10);
  std::vector<std::pair<double, const words*>> timed;
  for (const words& w : requests) {
    const double t = one_run(w);
    if (t >= 0) timed.emplace_back(t, &w);
  }
  std::sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (timed.empty()) return out;
  figure worst{"design: the slowest request", "ms/request"};
  worst.samples = time_runs(*timed.front().second, samples);
  worst.kind = aim_kind::at_most;
  worst.aim = 200;
  worst.note = std::to_string(timed.size()) + " requests searched; slowest: " + joined(*timed.front().second);
  out.push_back(std::move(worst));
  figure memory{"design: the most memory of the slowest", "MB peak"};
  const words* most = nullptr;
  for (std::size_t i = 0; i < std::min<std::size_t>(timed.size(), 5); ++i) {
    const double mb = peak_megabytes(*timed[i].second);
    if (memory.samples.empty() || mb > memory.samples.front()) {
      memory.samples = {mb};
      most = timed[i].second;
    }
  }
  memory.kind = aim_kind::at_most;
  memory.aim = 64;
  memory.note = "a process of its own: " + joined(*most);
  out.push_back(std::move(memory));
  return out;
}

}  // namespace zor::bench
