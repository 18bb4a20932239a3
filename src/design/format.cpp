#include "design/format.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zor::design {
namespace {

// Engineering powers from femto to tera.
constexpr int lowest_prefix = -15;
// Both ends must be multiples of 3 and agree with the tables in prefix_of: (12 + 15) / 3 + 1 = 10
// entries.
constexpr int highest_prefix = 12;

std::string_view prefix_of(int power, const style& s) {
  static constexpr std::array<std::string_view, 10> english = {"f", "p", "n", "\u00B5", "m", "", "k", "M", "G", "T"};
  static constexpr std::array<std::string_view, 10> russian = {"ф", "п", "н", "мк", "м", "", "к", "М", "Г", "Т"};
  // `power` must be a multiple of 3 within the two limits, as there is no check here; -6 gives (-6
  // + 15) / 3 = 3, the micro entry.
  const auto i = static_cast<std::size_t>((power - lowest_prefix) / 3);
  if (s.lang == language::russian) return russian[i];
  // Code page 866 has no micro sign.
  if (power == -6 && s.enc == encoding::cp866) return "u";
  return english[i];
}

std::string_view symbol_of(unit u, const style& s) {
  const bool ru = s.lang == language::russian;
  switch (u) {
    case unit::ohm:
      // Code page 866 has no omega.
      return ru ? "Ом" : s.enc == encoding::cp866 ? "ohm" : "\u03A9";
    case unit::farad:
      return ru ? "Ф" : "F";
    case unit::hertz:
      return ru ? "Гц" : "Hz";
    case unit::second:
      break;
  }
  return ru ? "с" : "s";
}

char separator(const style& s) { return s.lang == language::russian ? ',' : '.'; }

// The multiple of 3 at or below p. Plain division rounds towards zero and would turn -4 into -3;
// this gives -6, so that a value is shown as 1 to 999 of its prefix.
int floor_div3(int p) { return p >= 0 ? p / 3 * 3 : -((-p + 2) / 3 * 3); }

// |v| rounded to 4 significant digits: the digits and the power of ten of
// the first.
struct significant {
  std::string digits;
  int power = 0;
};

// |v| to `count` significant digits, correctly rounded by the C library's
// formatting; its decimal separator (the locale's) is skipped, only the
// digits and the exponent are read.
significant rounded_digits(double v, int count) {
  char buf[64];
  // A carry is settled here: 9999.6 to 4 digits prints as 1.000e+04, so digits and power already
  // agree. The sign is dropped and is the caller's business.
  std::snprintf(buf, sizeof buf, "%.*e", count - 1, std::fabs(v));
  significant out;
  const char* p = buf;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') out.digits += *p;
  }
  if (*p == 'e') out.power = std::atoi(p + 1);
  return out;
}

significant four_digits(double v) { return rounded_digits(v, 4); }

// The digits with the point after `integer_digits` of them, padded with
// zeros on either side.
std::string placed(const std::string& digits, int integer_digits, char sep) {
  // "4700" gives "4.700" for 1, "0.4700" for 0 and "0.004700" for -2; "12" with 4 gives "1200",
  // without a separator.
  const int n = static_cast<int>(digits.size());
  if (integer_digits <= 0)
    return std::string("0") + sep + std::string(static_cast<std::size_t>(-integer_digits), '0') + digits;
  if (integer_digits >= n) return digits + std::string(static_cast<std::size_t>(integer_digits - n), '0');
  return digits.substr(0, static_cast<std::size_t>(integer_digits)) + sep +
         digits.substr(static_cast<std::size_t>(integer_digits));
}

std::string exponent_form(const significant& d, char sep) {
  return d.digits.substr(0, 1) + sep + d.digits.substr(1) + "e" + std::to_string(d.power);
}

}  // namespace

std::string rounded_value(double v, unit u, const style& s) {
  std::string out = v < 0 ? "-" : "";
  if (v == 0) return std::string("0 ").append(symbol_of(u, s));
  const significant d = four_digits(v);
  // Taken from the rounded number, so 999.96 ohms becomes 1.000 k and not 1000. For 47000 the
  // power is 4, the prefix power 3, and 4 - 3 + 1 = 2 digits stand before the separator.
  const int power = floor_div3(d.power);
  if (power < lowest_prefix || power > highest_prefix) {
    return out + exponent_form(d, separator(s)) + " " + std::string(symbol_of(u, s));
  }
  out += placed(d.digits, d.power - power + 1, separator(s));
  out += " ";
  out += prefix_of(power, s);
  out += symbol_of(u, s);
  return out;
}

std::string exact_value(const decimal& d, unit u, const style& s) {
  if (d.is_zero()) return std::string("0 ").append(symbol_of(u, s));
  int power = floor_div3(d.leading_power());
  // Beyond the prefixes the nearest one is kept and the number grows longer, where rounded_value
  // turns to an exponent.
  if (power < lowest_prefix) power = lowest_prefix;
  if (power > highest_prefix) power = highest_prefix;
  return exact_number(d.scaled(-power), s) + " " + std::string(prefix_of(power, s)) + std::string(symbol_of(u, s));
}

std::string exact_number(const decimal& d, const style& s) {
  std::string text = d.typed(1000);
  for (char& c : text) {
    if (c == '.') c = separator(s);
  }
  return text;
}

// Takes a fraction: 0.05 shows as "5.000 %". The sign is written only when `sign` is set;
// otherwise the magnitude alone is shown. Zero has no sign either way.
std::string percent(double fraction, bool sign, const style& s) {
  const double v = fraction * 100;
  if (v == 0) return "0 %";
  std::string out;
  if (sign) out.push_back(v < 0 ? '-' : '+');
  const significant d = four_digits(v);
  if (d.power < -6 || d.power > 6) return out + exponent_form(d, separator(s)) + " %";
  return out + placed(d.digits, d.power + 1, separator(s)) + " %";
}

std::string json_number(double v) {
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The fewest digits that read back as v: each count rounds correctly, and
  // reading an integer mantissa with an exponent involves no locale.
  significant d;
  // 17 significant digits are enough for any double, so the loop ends with a match at the latest
  // there; 0.1 needs just one.
  for (int count = 1; count <= 17; ++count) {
    d = rounded_digits(v, count);
    // The digits are read as an integer, so the exponent moves by the digits after the first: 1.25
    // at three digits becomes "125e-2".
    const std::string back = d.digits + "e" + std::to_string(d.power - count + 1);
    if (std::strtod(back.c_str(), nullptr) == std::fabs(v)) break;
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  const int n = static_cast<int>(d.digits.size());
  // Fixed or scientific notation, whichever is shorter; fixed at equal length.
  std::string fixed;
  if (d.power >= 0) {
    fixed = placed(d.digits, d.power + 1, '.');
  } else {
    fixed = "0.";
    fixed.append(static_cast<std::size_t>(-d.power - 1), '0');
    fixed += d.digits;
  }
  std::string scientific = d.digits.substr(0, 1);
  if (n > 1) {
    scientific += '.';
    scientific += d.digits.substr(1);
  }
  const int e = d.power < 0 ? -d.power : d.power;
  scientific += d.power < 0 ? "e-" : "e+";
  // The exponent has at least two digits, which counts in the comparison: 100000 is shorter as
  // "1e+05", while 10000 ties with "1e+04" and stays fixed.
  if (e < 10) scientific += '0';
  scientific += std::to_string(e);
  std::string out = v < 0 ? "-" : "";
  return out + (scientific.size() < fixed.size() ? scientific : fixed);
}

std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters.
    // As unsigned they go through unchanged, so the result is still UTF-8.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace zor::design
