#include "num/number_conversion.hpp"

#include <cstdint>

#include "num/pow10.hpp"

namespace zor {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The exponent after E or e: an optional sign, then decimal digits or "$"
// and hexadecimal digits read as a 32-bit two's-complement number. Only
// values strictly between -4999 and 4999 are taken.
std::optional<int> parse_exponent(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t value = 0;
  if (i < s.size() && s[i] == '$') {
    ++i;
    if (i == s.size()) return std::nullopt;
    std::uint64_t bits = 0;
    for (; i < s.size(); ++i) {
      const int h = hex_value(s[i]);
      if (h < 0) return std::nullopt;
      bits = bits << 4 | static_cast<unsigned>(h);
      if (bits > 0xFFFFFFFFu) return std::nullopt;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  } else {
    if (i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
      if (!is_digit(s[i])) return std::nullopt;
      // Past the range any further digit only keeps it out of range.
      if (value < 100000) value = value * 10 + (s[i] - '0');
    }
  }
  if (negative) value = -value;
  if (value <= -4999 || value >= 4999) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<extended> convert_token(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';

  const std::size_t mantissa_start = i;
  while (i < token.size() && is_digit(token[i])) ++i;
  const std::size_t integer_end = i;
  bool point = false;
  std::size_t fraction_digits = 0;
  if (i < token.size() && token[i] == '.') {
    point = true;
    ++i;
    while (i < token.size() && is_digit(token[i])) ++i;
    fraction_digits = i - integer_end - 1;
  }
  if (integer_end == mantissa_start && !point) return std::nullopt;
  const std::size_t mantissa_end = i;

  int exponent = 0;
  if (i < token.size()) {
    if (token[i] != 'E' && token[i] != 'e') return std::nullopt;
    const auto e = parse_exponent(token.substr(i + 1));
    if (!e) return std::nullopt;
    exponent = *e;
  }

  // Mantissa digits: while N stays below 2^63 every step is exact, so whole
  // integers do the first steps; past that each step rounds in the extended
  // format.
  constexpr std::uint64_t exact_limit = (std::uint64_t{1} << 63) / 10 - 1;
  std::size_t j = mantissa_start;
  std::uint64_t whole = 0;
  for (; j < mantissa_end && whole <= exact_limit; ++j) {
    if (token[j] != '.') whole = whole * 10 + static_cast<unsigned>(token[j] - '0');
  }

  extended n = whole;
  for (; j < mantissa_end; ++j) {
    if (token[j] == '.') continue;
    n = n * 10;
    n = n + (token[j] - '0');
  }
  const int k = exponent - static_cast<int>(fraction_digits);
  extended v = scale_pow10(n, static_cast<std::int16_t>(k));
  if (negative) v = -v;
  // Overflow is looked at once, after the last step. Here no step can make
  // an infinity but an overflow, and none turns one back into a finite value
  // (the powers are at least 1), so an infinite result is exactly an
  // overflow somewhere on the way; testing it costs less than gathering the
  // flags of every step.
  if (v.is_infinite()) return std::nullopt;
  return v;
}

}  // namespace zor
