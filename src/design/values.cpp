#include "design/values.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zor::design {
namespace {

struct prefix {
  std::string_view text;
  int power;
};

// Case tells milli from mega ("m", "м" against "M", "М"); every other prefix
// reads in either case. "meg" is mega too, "мк" micro, "ф" femto.
constexpr std::array<prefix, 35> prefixes = {{
    {"f", -15}, {"ф", -15}, {"p", -12}, {"P", -12},     {"п", -12},     {"П", -12}, {"n", -9},  {"N", -9},  {"н", -9},
    {"Н", -9},  {"u", -6},  {"U", -6},  {"\u00B5", -6}, {"\u03BC", -6}, {"мк", -6}, {"Мк", -6}, {"МК", -6}, {"мК", -6},
    {"m", -3},  {"м", -3},  {"k", 3},   {"K", 3},       {"к", 3},       {"К", 3},   {"M", 6},   {"М", 6},   {"meg", 6},
    {"Meg", 6}, {"MEG", 6}, {"G", 9},   {"g", 9},       {"Г", 9},       {"г", 9},   {"T", 12},  {"Т", 12},
}};

struct unit {
  std::string_view text;  // in lower case, as `lower` gives it
  quantity measures;
};

// "R" alone is the ohm of the RKM forms (470R).
constexpr std::array<unit, 14> units = {{
    {"\u03A9", quantity::resistance},
    {"\u2126", quantity::resistance},
    {"ohms", quantity::resistance},
    {"ohm", quantity::resistance},
    {"ом", quantity::resistance},
    {"r", quantity::resistance},
    {"f", quantity::capacitance},
    {"ф", quantity::capacitance},
    {"hz", quantity::frequency},
    {"гц", quantity::frequency},
    {"%", quantity::duty},
    {"s", quantity::time},
    {"с", quantity::time},
    {"сек", quantity::time},
}};

std::optional<int> prefix_power(std::string_view s) {
  for (const prefix& p : prefixes) {
    if (p.text == s) return p.power;
  }
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Latin and Cyrillic capitals to small letters, byte for byte as long.
std::string lower(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto b = static_cast<unsigned char>(out[i]);
    if (b >= 'A' && b <= 'Z') {
      out[i] = static_cast<char>(b + 32);
    } else if (b == 0xD0 && i + 1 < out.size()) {
      const auto c = static_cast<unsigned char>(out[i + 1]);
      if (c >= 0x90 && c <= 0x9F) {  // А..П
        out[i + 1] = static_cast<char>(c + 0x20);
      } else if (c >= 0xA0 && c <= 0xAF) {  // Р..Я
        out[i] = static_cast<char>(0xD1);
        out[i + 1] = static_cast<char>(c - 0x20);
      } else if (c == 0x81) {  // Ё
        out[i] = static_cast<char>(0xD1);
        out[i + 1] = static_cast<char>(0x91);
      }
      ++i;
    }
  }
  return out;
}

// The blanks a value may hold, each as one space: the no-break spaces (as
// a copied value or a thousands separator has them), the thin and figure
// spaces, a tab; the full-width percent sign as "%".
std::string normalized_text(std::string_view text) {
  static constexpr std::array<std::string_view, 4> spaces = {"\u00A0", "\u202F", "\u2009", "\u2007"};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (std::string_view sp : spaces) {
      if (text.substr(i).starts_with(sp)) {
        out += ' ';
        i += sp.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (text.substr(i).starts_with("\uFF05")) {
      out += '%';
      i += 3;
    } else {
      out += text[i] == '\t' ? ' ' : text[i];
      ++i;
    }
  }
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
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
  for (std::string_view letter :
       {"p", "n", "u", "\u00B5", "\u03BC", "m", "k", "K", "M", "G", "п", "н", "мк", "м", "к", "К", "М", "Г"}) {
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
  bool prefixed = false;
  std::optional<quantity> unit;
  bool known = true;
};

// What follows the number, blanks taken out: nothing, a prefix, a unit, or
// a prefix and a unit.
suffix_reading read_suffix(std::string_view s, bool prefix_allowed) {
  suffix_reading r;
  if (s.empty()) return r;
  const std::string small = lower(s);
  for (const unit& u : units) {
    if (!std::string_view(small).ends_with(u.text)) continue;
    const std::string_view before = s.substr(0, s.size() - u.text.size());
    if (before.empty()) {
      r.unit = u.measures;
      return r;
    }
    if (!prefix_allowed || u.measures == quantity::duty) continue;
    if (const auto p = prefix_power(before)) {
      r.power = *p;
      r.prefixed = true;
      r.unit = u.measures;
      return r;
    }
  }
  if (prefix_allowed) {
    if (const auto p = prefix_power(s)) {
      r.power = *p;
      r.prefixed = true;
      return r;
    }
  }
  r.known = false;
  return r;
}

std::string without_blanks(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

bool has_cyrillic(std::string_view s) {
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xD0 && b <= 0xD3) return true;
  }
  return false;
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
    if (static_cast<std::size_t>(exponent) + digits.size() > max_length) return digits + "e" + std::to_string(exponent);
    out = digits + std::string(static_cast<std::size_t>(exponent), '0');
  } else if (-exponent < n) {
    out = digits.substr(0, static_cast<std::size_t>(n + exponent)) + "." +
          digits.substr(static_cast<std::size_t>(n + exponent));
  } else {
    if (static_cast<std::size_t>(-exponent) + 2 > max_length) return digits + "e" + std::to_string(exponent);
    out = "0.";
    out.append(static_cast<std::size_t>(-exponent - n), '0');
    out += digits;
  }
  if (out.size() <= max_length) return out;
  return digits + "e" + std::to_string(exponent);
}

decimal operator+(const decimal& a, const decimal& b) {
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  const int e = std::min(a.exponent, b.exponent);
  std::string x = a.digits + std::string(static_cast<std::size_t>(a.exponent - e), '0');
  std::string y = b.digits + std::string(static_cast<std::size_t>(b.exponent - e), '0');
  if (x.size() < y.size()) std::swap(x, y);
  y.insert(0, x.size() - y.size(), '0');
  std::string sum(x.size() + 1, '0');
  int carry = 0;
  for (std::size_t i = x.size(); i-- > 0;) {
    const int d = (x[i] - '0') + (y[i] - '0') + carry;
    sum[i + 1] = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  sum[0] = static_cast<char>('0' + carry);
  return normalized(std::move(sum), e);
}

decimal operator*(const decimal& a, const decimal& b) {
  if (a.is_zero() || b.is_zero()) return {};
  std::vector<int> acc(a.digits.size() + b.digits.size(), 0);
  for (std::size_t i = a.digits.size(); i-- > 0;) {
    for (std::size_t j = b.digits.size(); j-- > 0;) acc[i + j + 1] += (a.digits[i] - '0') * (b.digits[j] - '0');
  }
  for (std::size_t k = acc.size(); k-- > 1;) {
    acc[k - 1] += acc[k] / 10;
    acc[k] %= 10;
  }
  std::string digits;
  for (const int d : acc) digits += static_cast<char>('0' + d);
  return normalized(std::move(digits), a.exponent + b.exponent);
}

decimal shortest_decimal(double v) {
  for (int count = 1; count <= 17; ++count) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, v);
    std::string digits;
    const char* p = buf;
    for (; *p != '\0' && *p != 'e'; ++p) {
      if (is_digit(*p)) digits += *p;
    }
    const int power = *p == 'e' ? std::atoi(p + 1) : 0;
    const decimal d = normalized(digits, power - count + 1);
    if (d.to_double() == v) return d;
  }
  return {};
}

std::variant<decimal, value_error> parse_value(std::string_view text, quantity q) {
  const std::string norm = normalized_text(text);
  std::string_view s = trimmed(norm);
  if (s.empty()) return value_error{value_problem::empty};
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  const std::string_view sign = negative ? "-" : "";
  const bool si = q != quantity::duty && q != quantity::percent;

  std::string whole(take_digits(s));
  // Digits in groups of three parted by a blank: 4 700, 1 000 000.
  bool grouped = false;
  if (!whole.empty() && whole.size() <= 3) {
    while (s.size() >= 4 && s[0] == ' ' && is_digit(s[1]) && is_digit(s[2]) && is_digit(s[3]) &&
           (s.size() == 4 || !is_digit(s[4]))) {
      whole += s.substr(1, 3);
      s.remove_prefix(4);
      grouped = true;
    }
  }
  std::string_view fraction;
  int exponent = 0;
  int power = 0;
  bool prefixed = false;
  std::optional<quantity> unit_found;
  std::optional<value_error> ambiguous;

  std::string_view rest = s;
  std::optional<int> rkm;
  if (si && !grouped && (rkm = rkm_letter(rest, q)) && !rest.empty() && is_digit(rest.front()) &&
      (!whole.empty() || s.front() == 'R' || s.front() == 'r')) {
    // 4k7, 1R5, R47, 4к7: the letter is the decimal point and the prefix.
    fraction = take_digits(rest);
    power = *rkm;
    prefixed = true;
    const std::string after = without_blanks(rest);
    if (!after.empty()) {
      const suffix_reading r = read_suffix(after, false);
      if (!r.known) return value_error{value_problem::unknown_suffix};
      unit_found = r.unit;
    }
  } else {
    if (!s.empty() && (s.front() == '.' || s.front() == ',')) {
      const bool comma = s.front() == ',';
      s.remove_prefix(1);
      fraction = take_digits(s);
      if (whole.empty() && fraction.empty()) return value_error{value_problem::not_a_number};
      // "4,700" and "1,000 Hz" read as 4.7 or as 4700 alike: a comma with
      // three digits after a first group of up to three (not a zero), where
      // no thousands separator or Russian unit says which.
      const bool may_be_thousands =
          q == quantity::resistance || q == quantity::capacitance || q == quantity::frequency || q == quantity::time;
      if (comma && may_be_thousands && !grouped && fraction.size() == 3 && !whole.empty() && whole.size() <= 3 &&
          whole[0] != '0' && !has_cyrillic(s) && !(s.size() >= 2 && (s[0] == 'e' || s[0] == 'E'))) {
        const std::string tail(s);
        ambiguous = value_error{value_problem::ambiguous_comma, quantity::resistance,
                                std::string(sign) + whole + "." + std::string(fraction) + tail,
                                std::string(sign) + whole + std::string(fraction) + tail};
      }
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
    const std::string after = without_blanks(s);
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
      prefixed = r.prefixed;
      unit_found = r.unit;
    }
  }

  if (unit_found) {
    const quantity expected = q == quantity::percent ? quantity::duty : q;
    if (*unit_found != expected) return value_error{value_problem::wrong_unit, *unit_found};
    if (*unit_found == quantity::duty && q == quantity::duty) power = -2;
  }
  if (ambiguous) return *ambiguous;

  std::string digits(whole);
  digits += fraction;
  decimal d = normalized(std::move(digits), exponent + power - static_cast<int>(fraction.size()));
  // A bare capacitance is in microfarads, as the screens read C1.
  if (q == quantity::capacitance && !unit_found && !prefixed) d = d.scaled(-6);
  // A bare duty above 1 is in per cent: 60 is 60 %.
  if (q == quantity::duty && !unit_found && d.to_double() > 1 && d.to_double() <= 100) d = d.scaled(-2);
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
