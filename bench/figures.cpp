#include "figures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zor::bench {

summary summarise(std::vector<double> samples) {
  summary s;
  s.count = samples.size();
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  s.min = samples.front();
  s.max = samples.back();
  s.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  // Nearest rank.
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
  s.p99 = samples[std::clamp<std::size_t>(rank, 1, n) - 1];
  return s;
}

namespace {

std::string number(double v) {
  char text[32];
  const double a = std::fabs(v);
  if (a == 0) return "0";
  if (a >= 1000 || a == std::floor(a)) {
    std::snprintf(text, sizeof text, "%.0f", v);
  } else if (a >= 10) {
    std::snprintf(text, sizeof text, "%.1f", v);
  } else {
    std::snprintf(text, sizeof text, "%.3g", v);
  }
  return text;
}

std::string ratio_text(double v, double floor) {
  if (floor <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", v / floor);
  return text;
}

}  // namespace

void print_table(const std::vector<figure>& figures) {
  std::printf("%-44s %-10s %9s %9s %9s %9s | %9s %9s | %7s %7s | %-10s %s\n", "figure", "unit", "median", "min", "max",
              "p99", "floor med", "floor p99", "ratio", "p99 r.", "aim", "verdict");
  std::printf("%s\n", std::string(150, '-').c_str());
  for (const figure& f : figures) {
    const summary v = summarise(f.samples);
    const summary fl = summarise(f.floor);
    const bool has_floor = !f.floor.empty();
    std::string aim = "-";
    std::string verdict = "";
    if (f.kind == aim_kind::ratio) {
      char text[32];
      std::snprintf(text, sizeof text, "<= %.3gx", f.aim);
      aim = text;
      bool ok = has_floor && v.median <= f.aim * fl.median;
      if (f.judge_p99) ok = ok && v.p99 <= f.aim * fl.p99;
      verdict = ok ? "met" : "MISSED";
    } else if (f.kind == aim_kind::at_most) {
      aim = "<= " + number(f.aim);
      verdict = v.median <= f.aim && v.p99 <= f.aim ? "met" : "MISSED";
    } else if (f.kind == aim_kind::zero) {
      aim = "zero";
      verdict = v.max == 0 ? "met" : "MISSED";
    }
    std::printf("%-44s %-10s %9s %9s %9s %9s | %9s %9s | %7s %7s | %-10s %s%s%s\n", f.name.c_str(), f.unit.c_str(),
                number(v.median).c_str(), number(v.min).c_str(), number(v.max).c_str(), number(v.p99).c_str(),
                has_floor ? number(fl.median).c_str() : "-", has_floor ? number(fl.p99).c_str() : "-",
                has_floor ? ratio_text(v.median, fl.median).c_str() : "-",
                has_floor && f.judge_p99 ? ratio_text(v.p99, fl.p99).c_str() : "-", aim.c_str(), verdict.c_str(),
                f.note.empty() ? "" : "  ", f.note.c_str());
  }
  std::printf("\nfloors:\n");
  for (const figure& f : figures) {
    if (!f.floor_name.empty()) std::printf("  %-44s %s\n", f.name.c_str(), f.floor_name.c_str());
  }
}

}  // namespace zor::bench
