// Values as engineers write them: plain numbers, SI prefixes, the RKM forms
// (4k7, 1R5, 470R), a decimal comma, digits grouped by threes with a blank,
// and the units in English or Russian in either case; held as exact
// decimals, so that moving the decimal point never rounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zor::design {

// digits x 10^exponent, digits without leading or trailing zeros; empty
// digits for zero.
struct decimal {
  std::string digits;
  int exponent = 0;

  static decimal of(std::uint64_t mantissa, int exponent);
  bool is_zero() const { return digits.empty(); }
  // The power of ten of the first digit: 4700 has 3.
  int leading_power() const { return exponent + static_cast<int>(digits.size()) - 1; }
  decimal scaled(int power_of_ten) const { return is_zero() ? decimal{} : decimal{digits, exponent + power_of_ten}; }
  // The binary64 value nearest to it.
  double to_double() const;
  // As a person types it: "4700", "0.1", "1.5"; the form "47e-40" where
  // the positional one would pass `max_length` characters.
  std::string typed(std::size_t max_length = 64) const;
  friend bool operator==(const decimal&, const decimal&) = default;
};

// Exact sums and products of non-negative decimals.
decimal operator+(const decimal& a, const decimal& b);
decimal operator*(const decimal& a, const decimal& b);

// The shortest decimal that reads back as the binary64 value v (v > 0).
decimal shortest_decimal(double v);

enum class quantity { resistance, capacitance, frequency, duty, percent, time };

// What went wrong with a value, for the message that names it.
enum class value_problem {
  empty,
  not_a_number,    // no number, or characters after it that mean nothing
  unknown_suffix,  // a suffix that is neither a prefix nor a unit
  wrong_unit,      // a unit of another quantity
  zero,
  negative,
  out_of_range,  // beyond what the calculation holds
  too_many_digits,
  ambiguous_comma,  // "4,700": 4.7, or 4700 with the comma between thousands
};

struct value_error {
  value_problem problem;
  quantity unit_found = quantity::resistance;  // for wrong_unit: what the unit measures
  // For ambiguous_comma: the text read with a decimal point, and read with
  // the comma taken away ("4.700", "4700").
  std::string as_point = {}, as_thousands = {};
};

// The smallest and largest magnitude that the designer takes for a part or a
// frequency, in its SI unit: well inside what the calculation stores.
inline constexpr int smallest_power = -30;
inline constexpr int largest_power = 30;
// The significant digits a value may have.
inline constexpr std::size_t max_digits = 40;

// Reads `text` (UTF-8) as a value of `q` in its SI unit (ohms, farads,
// hertz, seconds; a duty as a fraction, "60%" and "60" as 0.6; a percentage
// as the number of per cent). A capacitance without a prefix or a unit is in
// microfarads, as the screens take it; "F" gives farads. Zero is refused
// except for a percentage.
std::variant<decimal, value_error> parse_value(std::string_view text, quantity q);

}  // namespace zor::design
