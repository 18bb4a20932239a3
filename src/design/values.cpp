#include "design/values.hpp"

#include <array>
#include <cstdlib>
#include <optional>

namespace zor::design {
namespace {

struct prefix {
  std::string_view text;
  int power;
};

// "M" is mega and "m" milli; "meg" is mega too.
constexpr std::array<prefix, 18> prefixes = {{
    {"p", -12},
    {"n", -9},
    {"u", -6},
    {"\u00B5", -6},
    {"\u03BC", -6},
    {"m", -3},
    {"k", 3},
    {"K", 3},
    {"M", 6},
    {"meg", 6},
    {"Meg", 6},
    {"MEG", 6},
    {"G", 9},
    {"п", -12},
    {"н", -9},
    {"мк", -6},
    {"м", -3},
    {"к", 3},
}};
// The Russian mega and giga; apart, as the table above is full.
constexpr std::array<prefix, 2> russian_large = {{{"М", 6}, {"Г", 9}}};

struct unit {
  std::string_view text;
  quantity measures;
};

constexpr std::array<unit, 14> units = {{
    {"\u03A9", quantity::resistance},
    {"\u2126", quantity::resistance},
    {"ohm", quantity::resistance},
    {"ohms", quantity::resistance},
    {"Ohm", quantity::resistance},
    {"Ohms", quantity::resistance},
    {"Ом", quantity::resistance},
    {"ом", quantity::resistance},
    {"F", quantity::capacitance},
    {"Ф", quantity::capacitance},
    {"Hz", quantity::frequency},
    {"hz", quantity::frequency},
    {"Гц", quantity::frequency},
    {"%", quantity::duty},
}};

std::optional<int> prefix_power(std::string_view s) {
  for (const prefix& p : prefixes) {
    if (p.text == s) return p.power;
  }
  for (const prefix& p : russian_large) {
    if (p.text == s) return p.power;
  }
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  // A no-break space, as a copied value may hold.
  while (s.starts_with("\u00A0")) s.remove_prefix(2);
  while (s.ends_with("\u00A0")) s.remove_suffix(2);
  return s;
}

std::string_view take_digits(std::string_view& s) {
  std::size_t n = 0;
  while (n < s.size() && is_digit(s[n])) ++n;
  const std::string_view d = s.substr(0, n);
  s.remove_prefix(n);
  return d;
}

// The letters that stand for the decimal point in the RKM forms, with the
// power they add; R only in resistances.
std::optional<int> rkm_letter(std::string_view& s, quantity q) {
  if (s.starts_with("R") || s.starts_with("r")) {
    if (q != quantity::resistance) return std::nullopt;
    s.remove_prefix(1);
    return 0;
  }
  for (std::string_view letter : {"p", "n", "u", "\u00B5", "\u03BC", "m", "k", "K", "M", "G"}) {
    if (s.starts_with(letter)) {
      const int power = *prefix_power(letter);
      s.remove_prefix(letter.size());
      return power;
    }
  }
  return std::nullopt;
}

struct suffix_reading {
  int power = 0;
  std::optional<quantity> unit;
  bool known = true;
};

// What follows the number: nothing, a prefix, a unit, or a prefix and a unit.
suffix_reading read_suffix(std::string_view s, bool prefix_allowed) {
  suffix_reading r;
  if (s.empty()) return r;
  for (const unit& u : units) {
    if (!s.ends_with(u.text)) continue;
    const std::string_view before = s.substr(0, s.size() - u.text.size());
    if (before.empty()) {
      r.unit = u.measures;
      return r;
    }
    if (!prefix_allowed || u.measures == quantity::duty) continue;
    if (const auto p = prefix_power(before)) {
      r.power = *p;
      r.unit = u.measures;
      return r;
    }
  }
  if (prefix_allowed) {
    if (const auto p = prefix_power(s)) {
      r.power = *p;
      return r;
    }
  }
  r.known = false;
  return r;
}

decimal normalized(std::string digits, int exponent) {
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  digits.erase(0, first);
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  if (digits.empty()) exponent = 0;
  return {std::move(digits), exponent};
}

}  // namespace

decimal decimal::of(std::uint64_t mantissa, int exponent) {
  return normalized(mantissa == 0 ? std::string() : std::to_string(mantissa), exponent);
}

double decimal::to_double() const {
  if (is_zero()) return 0;
  // No decimal point, so no locale's decimal separator matters.
  const std::string text = digits + "e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

std::string decimal::typed(std::size_t max_length) const {
  if (is_zero()) return "0";
  const int n = static_cast<int>(digits.size());
  std::string out;
  if (exponent >= 0) {
    out = digits + std::string(static_cast<std::size_t>(exponent), '0');
  } else if (-exponent < n) {
    out = digits.substr(0, static_cast<std::size_t>(n + exponent)) + "." +
          digits.substr(static_cast<std::size_t>(n + exponent));
  } else {
    out = "0.";
    out.append(static_cast<std::size_t>(-exponent - n), '0');
    out += digits;
  }
  if (out.size() <= max_length) return out;
  return digits + "e" + std::to_string(exponent);
}

std::variant<decimal, value_error> parse_value(std::string_view text, quantity q) {
  std::string_view s = trimmed(text);
  if (s.empty()) return value_error{value_problem::empty};
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  const bool si = q != quantity::duty && q != quantity::percent;

  std::string_view whole = take_digits(s);
  std::string_view fraction;
  int exponent = 0;
  int power = 0;
  std::optional<quantity> unit_found;

  std::string_view rest = s;
  std::optional<int> rkm;
  if (si && (rkm = rkm_letter(rest, q)) && !rest.empty() && is_digit(rest.front()) &&
      (!whole.empty() || s.front() == 'R' || s.front() == 'r')) {
    // 4k7, 1R5, R47: the letter is the decimal point and the prefix.
    fraction = take_digits(rest);
    power = *rkm;
    s = trimmed(rest);
    if (!s.empty()) {
      const suffix_reading r = read_suffix(s, false);
      if (!r.known) return value_error{value_problem::unknown_suffix};
      unit_found = r.unit;
    }
  } else {
    if (!s.empty() && (s.front() == '.' || s.front() == ',')) {
      s.remove_prefix(1);
      fraction = take_digits(s);
      if (whole.empty() && fraction.empty()) return value_error{value_problem::not_a_number};
    } else if (whole.empty()) {
      return value_error{value_problem::not_a_number};
    }
    if (s.size() >= 2 && (s[0] == 'e' || s[0] == 'E') &&
        (is_digit(s[1]) || ((s[1] == '+' || s[1] == '-') && s.size() >= 3 && is_digit(s[2])))) {
      s.remove_prefix(1);
      const bool exponent_negative = s.front() == '-';
      if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
      for (const char c : take_digits(s)) {
        if (exponent < 100000) exponent = exponent * 10 + (c - '0');
      }
      if (exponent_negative) exponent = -exponent;
    }
    const std::string_view after = trimmed(s);
    if (!after.empty()) {
      // A character right after the digits that is no letter of a suffix
      // ("1.2.3", "1x") reads as a broken number.
      const suffix_reading r = read_suffix(after, si);
      if (!r.known) {
        const char c = after.front();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
        return value_error{letter || c == '%' ? value_problem::unknown_suffix : value_problem::not_a_number};
      }
      power = r.power;
      unit_found = r.unit;
    }
  }

  if (unit_found) {
    const quantity expected = q == quantity::percent ? quantity::duty : q;
    if (*unit_found != expected) return value_error{value_problem::wrong_unit, *unit_found};
    if (*unit_found == quantity::duty && q == quantity::duty) power = -2;
  }

  std::string digits(whole);
  digits += fraction;
  const decimal d = normalized(std::move(digits), exponent + power - static_cast<int>(fraction.size()));
  if (d.is_zero()) {
    if (q == quantity::percent) return d;
    return value_error{value_problem::zero};
  }
  if (negative) return value_error{value_problem::negative};
  if (d.digits.size() > max_digits) return value_error{value_problem::too_many_digits};
  const int lead = d.leading_power();
  if (lead < smallest_power || lead > largest_power || (lead == largest_power && d.digits != "1")) {
    return value_error{value_problem::out_of_range};
  }
  return d;
}

}  // namespace zor::design
