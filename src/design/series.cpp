#include "design/series.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <variant>

namespace zor::design {
namespace {

constexpr std::array<int, 3> e3 = {100, 220, 470};
constexpr std::array<int, 6> e6 = {100, 150, 220, 330, 470, 680};
constexpr std::array<int, 12> e12 = {100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820};
constexpr std::array<int, 24> e24 = {100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                                     330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910};
constexpr std::array<int, 48> e48 = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
                                     215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
                                     464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr std::array<int, 96> e96 = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                                     147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                                     215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                                     316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                                     464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                                     681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
constexpr std::array<int, 192> e192 = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123, 124, 126, 127, 129,
    130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167,
    169, 172, 174, 176, 178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218,
    221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284,
    287, 291, 294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361, 365, 370,
    374, 379, 383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481,
    487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556, 562, 569, 576, 583, 590, 597, 604, 612, 619, 626,
    634, 642, 649, 657, 665, 673, 681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816,
    825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

struct series_record {
  series s;
  std::string_view name;
  std::span<const int> values;
  int tolerance_tenths;  // per cent x 10
};

constexpr std::array<series_record, 7> records = {{
    {series::e3, "E3", e3, 200},
    {series::e6, "E6", e6, 200},
    {series::e12, "E12", e12, 100},
    {series::e24, "E24", e24, 50},
    {series::e48, "E48", e48, 20},
    {series::e96, "E96", e96, 10},
    {series::e192, "E192", e192, 5},
}};

const series_record& record(series s) { return records[static_cast<std::size_t>(s)]; }

}  // namespace

std::string_view series_name(series s) { return record(s).name; }

std::optional<series> series_named(std::string_view name) {
  if (name.size() < 2 || (name[0] != 'E' && name[0] != 'e')) return std::nullopt;
  for (const series_record& r : records) {
    if (r.name.substr(1) == name.substr(1)) return r.s;
  }
  return std::nullopt;
}

decimal series_tolerance(series s) { return decimal::of(static_cast<unsigned>(record(s).tolerance_tenths), -1); }

std::span<const int> decade_values(series s) { return record(s).values; }

std::vector<part_value> series_values(series s, double min, double max) {
  std::vector<part_value> out;
  if (!(min > 0) || !(max >= min)) return out;
  // The decades of min and of max, with one more on each side to be safe
  // from the rounding of the logarithm.
  const int first = static_cast<int>(std::floor(std::log10(min))) - 1;
  const int last = static_cast<int>(std::floor(std::log10(max))) + 1;
  for (int decade = first; decade <= last; ++decade) {
    for (const int v : record(s).values) {
      part_value p{decimal::of(static_cast<unsigned>(v), decade - 2), 0};
      p.value = p.exact.to_double();
      if (p.value >= min && p.value <= max) out.push_back(std::move(p));
    }
  }
  return out;
}

std::vector<part_value> with_pairs(const std::vector<part_value>& singles, double min, double max) {
  std::vector<part_value> all = singles;
  for (std::size_t i = 0; i < singles.size(); ++i) {
    for (std::size_t j = i; j < singles.size(); ++j) {
      const part_value& a = singles[i];
      const part_value& b = singles[j];
      const double sum = a.value + b.value;
      if (sum >= min && sum <= max) all.push_back({a.exact + b.exact, sum, pair_of{a.exact, b.exact, false}});
      const double parallel = a.value * b.value / sum;
      if (parallel >= min && parallel <= max) {
        // To 7 significant digits, far inside any tolerance.
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.6e", parallel);
        const decimal d = std::get<decimal>(parse_value(digits, quantity::percent));
        all.push_back({d, d.to_double(), pair_of{a.exact, b.exact, true}});
      }
    }
  }
  // In order of value; of equal values the single one, then the first made.
  std::stable_sort(all.begin(), all.end(), [](const part_value& x, const part_value& y) {
    if (x.value != y.value) return x.value < y.value;
    return !x.pair && y.pair;
  });
  all.erase(
      std::unique(all.begin(), all.end(), [](const part_value& x, const part_value& y) { return x.value == y.value; }),
      all.end());
  return all;
}

bool in_series(series s, const decimal& d) {
  if (d.is_zero() || d.digits.size() > 3) return false;
  std::string three = d.digits;
  three.resize(3, '0');
  const int v = std::stoi(three);
  const std::span<const int> values = record(s).values;
  return std::binary_search(values.begin(), values.end(), v);
}

}  // namespace zor::design
