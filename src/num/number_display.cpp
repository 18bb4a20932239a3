#include "num/number_display.hpp"

#include "num/pow10.hpp"

namespace zor {
namespace {

constexpr int string_digits = 18;
constexpr extended ten_to_17 = 100000000000000000;
constexpr extended ten_to_18 = 1000000000000000000;

// The value's first 18 significant digits and the power of ten of the first.
struct digit_string {
  char digits[string_digits];
  int size;
  int exponent;
  char at(int i) const { return i < size ? digits[i] : '0'; }
};

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void write_nine(char* out, std::uint32_t v) {
  out[0] = static_cast<char>('0' + v / 100000000u);
  v %= 100000000u;
  for (int i = 3; i >= 0; --i) {
    const std::uint32_t pair = v % 100u;
    v /= 100u;
    out[1 + 2 * i] = digit_pairs[2 * pair];
    out[2 + 2 * i] = digit_pairs[2 * pair + 1];
  }
}

// The display raises no failure: the flags of the scaling are not looked at.
void make_digit_string(extended magnitude, digit_string& s) {
  const int b = magnitude.power_of_two();
  // 19728 / 65536 lies just below log10(2); the shift rounds down for
  // negative b too.
  int e = (b * 19728) >> 16;
  extended y = round_to_integer(scale_pow10(magnitude, static_cast<std::int16_t>(17 - e)));
  if (y >= ten_to_18) {
    y = y / 10;
    ++e;
  }
  y = round_to_integer(y);
  if (y >= ten_to_18) {  // the division rounded up to the next power
    y = ten_to_17;
    ++e;
  }
  // Two halves of nine digits, written two at a time, keep the chain of
  // divisions short.
  const std::uint64_t n = y.to_uint64();
  write_nine(s.digits, static_cast<std::uint32_t>(n / 1000000000u));
  write_nine(s.digits + 9, static_cast<std::uint32_t>(n % 1000000000u));
  s.size = string_digits;
  s.exponent = e;
}

// Cuts the string to k digits, the first digit cut off rounding the rest,
// halves away from zero.
void round_to(digit_string& s, int k) {
  if (k < 0) {
    s.size = 0;
    return;
  }
  const bool up = s.at(k) >= '5';
  s.size = k;
  if (!up) return;
  while (s.size > 0) {
    char& last = s.digits[s.size - 1];
    if (last < '9') {
      ++last;
      return;
    }
    --s.size;  // a digit that becomes 10 is dropped
  }
  s.digits[0] = '1';
  s.size = 1;
  ++s.exponent;
}

struct text_builder {
  char* out;
  int size = 0;
  void put(char c) { out[size++] = c; }
};

}  // namespace

fixed_text format_fixed(extended x, int width, int decimals) {
  const int d = decimals > string_digits ? string_digits : (decimals < 0 ? 0 : decimals);
  const bool negative = x < 0;

  digit_string s;
  s.size = 0;
  s.exponent = 0;
  const bool zero = x == 0;
  // Only a stored value is ever shown; anything not finite is shown as the
  // largest extended value rather than read as digits it does not have.
  const extended magnitude = x.is_finite() ? x.abs() : extended::largest();
  if (!zero) make_digit_string(magnitude, s);

  char body[64];
  text_builder t{body};
  if (!zero && s.exponent >= 36) {
    t.put(negative ? '-' : ' ');
    t.put(s.at(0));
    t.put('.');
    for (int i = 1; i < string_digits; ++i) t.put(s.at(i));
    t.put('E');
    t.put('+');
    int e = s.exponent;
    for (int div = 1000; div > 0; div /= 10) {
      t.put(static_cast<char>('0' + e / div));
      e %= div;
    }
  } else {
    if (!zero) {
      const int k = s.exponent + 1 + d;
      if (k < string_digits) round_to(s, k);
    }
    const int e = s.exponent;
    if (negative) t.put('-');
    int next = 0;
    if (e < 0) {
      t.put('0');
    } else {
      for (int i = 0; i <= e; ++i) t.put(s.at(next++));
    }
    if (d > 0) {
      t.put('.');
      int written = 0;
      if (e < -1) {
        const int zeros = -e - 1 < d ? -e - 1 : d;
        for (; written < zeros; ++written) t.put('0');
      }
      for (; written < d; ++written) t.put(s.at(next++));
    }
  }

  fixed_text result;
  const int w = width > 255 ? 255 : width;
  int pos = 0;
  for (; pos < w - t.size; ++pos) result.chars[pos] = ' ';
  for (int i = 0; i < t.size; ++i) result.chars[pos++] = body[i];
  result.size = static_cast<std::uint8_t>(pos);
  return result;
}

}  // namespace zor
