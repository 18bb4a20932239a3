// The preferred-number series of resistors and capacitors, with the values
// of IEC 60063: E3 to E24 as the standard lists them (2.7, 3.3, 4.7, 8.2,
// not what the rounding formula gives), E48 to E192 to three digits, E192
// with its 9.20.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "design/values.hpp"

namespace zor::design {

enum class series { e3, e6, e12, e24, e48, e96, e192 };

// "E24" and the like.
std::string_view series_name(series s);
// The series named `name`, in either case ("E24", "e24"), or none.
std::optional<series> series_named(std::string_view name);
// The part tolerance that goes with the series, in per cent: E6 20, E12 10,
// E24 5, E48 2, E96 1, E192 0.5 (E3 20 as well).
decimal series_tolerance(series s);

// The values of one decade, 100 to 999 (two-digit values times ten), in
// increasing order.
std::span<const int> decade_values(series s);

// Two values that make one resistor, in series or in parallel.
struct pair_of {
  decimal a, b;
  bool parallel = false;
  friend bool operator==(const pair_of&, const pair_of&) = default;
};

// A value of a series with its exact decimal and its binary64 value; or a
// pair's, its decimal to 7 significant digits where in parallel.
struct part_value {
  decimal exact;
  double value = 0;
  std::optional<pair_of> pair = std::nullopt;
};

// The values and every pair of them in series or in parallel within
// [min, max], one of each value (a single one before a pair), in
// increasing order.
std::vector<part_value> with_pairs(const std::vector<part_value>& singles, double min, double max);

// The values of the series from `min` to `max`, both included, in
// increasing order.
std::vector<part_value> series_values(series s, double min, double max);

// Whether `d` is a value of the series (in any decade).
bool in_series(series s, const decimal& d);

}  // namespace zor::design
