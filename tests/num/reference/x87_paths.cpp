#include "reference/x87_paths.hpp"

#if defined(__x86_64__)

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "calc/formula_sites.hpp"
#include "calc/generators.hpp"
#include "num/fault_sites.hpp"

namespace zor::x87ref {
namespace {

// Powers of ten as the C++ compiler rounds the decimal literals.
constexpr long double small_powers[8] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};
constexpr long double big_powers[13] = {0,      0,      0,      1e8L,    1e16L,   1e32L,  1e64L,
                                        1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};
constexpr long double ten_to_4096 = big_powers[12];

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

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
      if (value < 100000) value = value * 10 + (s[i] - '0');
    }
  }
  if (negative) value = -value;
  if (value <= -4999 || value >= 4999) return std::nullopt;
  return static_cast<int>(value);
}

int power_of_two(long double x) {
  std::uint16_t sign_and_exponent;
  std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof sign_and_exponent);
  const int field = sign_and_exponent & 0x7FFF;
  return field != 0 ? field - 16383 : std::ilogb(x);
}

// The calculators' checked operations: the flags of the one operation.
struct checked {
  calculation& c;
  long double run(long double a, long double b, bool divide, fault_site where) {
    std::feclearexcept(FE_ALL_EXCEPT);
    asm volatile("" : "+m"(a), "+m"(b) : : "memory");
    long double r = divide ? a / b : a * b;
    asm volatile("" : "+m"(r) : : "memory");
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (c.code == 0) {
      if (raised & FE_INVALID)
        fail(207, where);
      else if (raised & FE_DIVBYZERO)
        fail(200, where);
      else if (raised & FE_OVERFLOW)
        fail(205, where);
    }
    return r;
  }
  void fail(int code, fault_site where) {
    c.code = code;
    c.site = where;
  }
  // false when the store fails
  bool store(Real6& q, long double x, fault_site where) {
    const auto r = pack_real6(x);
    if (!r) {
      fail(205, where);
      return false;
    }
    q = *r;
    return true;
  }
};

}  // namespace

long double scale_pow10(long double v, std::int16_t k16) {
  int k = k16;
  if (k > 4096) {
    v = v * ten_to_4096;
    k -= 4096;
  } else if (k < -4096) {
    v = v / ten_to_4096;
    k += 4096;
  }
  if (k == 0) return v;
  const unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
  long double p = small_powers[n & 7];
  for (int i = 3; i <= 12; ++i) {
    if ((n >> i) & 1) p = p * big_powers[i];
  }
  for (unsigned high = n >> 13; high != 0; --high) p = p * ten_to_4096 * ten_to_4096;
  return k > 0 ? v * p : v / p;
}

std::optional<long double> convert_token(std::string_view token) {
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
  constexpr std::uint64_t exact_limit = (std::uint64_t{1} << 63) / 10 - 1;
  std::size_t j = mantissa_start;
  std::uint64_t whole = 0;
  for (; j < mantissa_end && whole <= exact_limit; ++j) {
    if (token[j] != '.') whole = whole * 10 + static_cast<unsigned>(token[j] - '0');
  }
  long double n = static_cast<long double>(static_cast<std::int64_t>(whole));
  for (; j < mantissa_end; ++j) {
    if (token[j] == '.') continue;
    n = n * 10.0L;
    n = n + static_cast<long double>(token[j] - '0');
  }
  const int k = exponent - static_cast<int>(fraction_digits);
  long double v = scale_pow10(n, static_cast<std::int16_t>(k));
  if (negative) v = -v;
  if (std::isinf(v)) return std::nullopt;
  return v;
}

std::string format_fixed(long double x, int width, int decimals) {
  constexpr int string_digits = 18;
  const int d = decimals > string_digits ? string_digits : (decimals < 0 ? 0 : decimals);
  const bool negative = x < 0;
  const bool zero = x == 0;
  const long double magnitude = std::isfinite(x) ? std::fabs(x) : std::numeric_limits<long double>::max();
  char digits[string_digits + 1] = {};
  int size = 0, e = 0;
  if (!zero) {
    const int b = power_of_two(magnitude);
    e = (b * 19728) >> 16;
    long double y = std::rint(scale_pow10(magnitude, static_cast<std::int16_t>(17 - e)));
    if (y >= 1e18L) {
      y = y / 10.0L;
      ++e;
    }
    y = std::rint(y);
    if (y >= 1e18L) {
      y = 1e17L;
      ++e;
    }
    std::snprintf(digits, sizeof digits, "%018llu", static_cast<unsigned long long>(y));
    size = string_digits;
  }
  const auto at = [&](int i) { return i < size ? digits[i] : '0'; };
  std::string t;
  if (!zero && e >= 36) {
    t += negative ? '-' : ' ';
    t += at(0);
    t += '.';
    for (int i = 1; i < string_digits; ++i) t += at(i);
    char exp[8];
    std::snprintf(exp, sizeof exp, "E+%04d", e);
    t += exp;
  } else {
    if (!zero) {
      const int k = e + 1 + d;
      if (k < 0) {
        size = 0;
      } else if (k < string_digits) {
        const bool up = at(k) >= '5';
        size = k;
        while (up) {
          if (size == 0) {
            digits[0] = '1';
            size = 1;
            ++e;
            break;
          }
          if (digits[size - 1] < '9') {
            ++digits[size - 1];
            break;
          }
          --size;
        }
      }
    }
    if (negative) t += '-';
    int next = 0;
    if (e < 0) {
      t += '0';
    } else {
      for (int i = 0; i <= e; ++i) t += at(next++);
    }
    if (d > 0) {
      t += '.';
      int written = 0;
      if (e < -1) {
        const int zeros = -e - 1 < d ? -e - 1 : d;
        for (; written < zeros; ++written) t += '0';
      }
      for (; written < d; ++written) t += at(next++);
    }
  }
  const int w = width > 255 ? 255 : width;
  if (static_cast<int>(t.size()) < w) t.insert(0, static_cast<std::size_t>(w) - t.size(), ' ');
  return t;
}

std::optional<Real6> pack_real6(long double x) {
  Real6 r;
  const long double magnitude = std::fabs(x);
  if (magnitude < 0x1p-128L) return r;
  if (!std::isfinite(magnitude)) return std::nullopt;
  std::uint64_t significand;
  std::uint16_t sign_and_exponent;
  std::memcpy(&significand, &x, sizeof significand);
  std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof sign_and_exponent);
  int power = (sign_and_exponent & 0x7FFF) - 16383;
  std::uint64_t bits = significand >> 24;
  if ((significand >> 23) & 1) {
    ++bits;
    if (bits == std::uint64_t{1} << 40) {
      bits >>= 1;
      ++power;
    }
  }
  const int exponent = power + 129;
  if (exponent > 255) return std::nullopt;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 39) - 1);
  r.bytes[0] = static_cast<std::uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (std::signbit(x)) r.bytes[5] |= 0x80;
  return r;
}

long double unpack_real6(Real6 r) {
  if (r.bytes[0] == 0) return 0.0L;
  std::uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= std::uint64_t{r.bytes[1 + i]} << (8 * i);
  fraction &= (std::uint64_t{1} << 39) - 1;
  const long double value =
      std::ldexp(static_cast<long double>(fraction | (std::uint64_t{1} << 39)), r.bytes[0] - 129 - 39);
  return (r.bytes[5] & 0x80) != 0 ? -value : value;
}

calculation calculate(generator g, std::string_view r1_token, std::string_view c1_token) {
  calculation c;
  checked op{c};
  const auto r1 = convert_token(r1_token);
  if (!r1) {
    op.fail(106, sites::read_number);
    return c;
  }
  if (!op.store(c.r1_ohms, *r1, sites::store_r1_ohms)) return c;
  const auto c1 = convert_token(c1_token);
  if (!c1) {
    op.fail(106, sites::read_number);
    return c;
  }
  if (!op.store(c.c1_microfarads, *c1, sites::store_c1_microfarads)) return c;

  const long double c1_f = op.run(x87ref::unpack_real6(c.c1_microfarads), 0.000001L, false, sites::scale_microfarads);
  if (c.code != 0 || !op.store(c.c1_farads, c1_f, sites::store_c1_farads)) return c;
  const long double rc =
      op.run(x87ref::unpack_real6(c.r1_ohms), x87ref::unpack_real6(c.c1_farads), false, sites::product_r1_c1);
  if (c.code != 0) return c;
  // The record's factor read anew from its decimal, and its kind of formula.
  const generator_record& record = record_of(g);
  const long double k = std::strtold(std::string(record.factor_text).c_str(), nullptr);
  if (record.formula != &period_first) {
    const long double f = op.run(k, rc, true, sites::divide_factor_by_product);
    if (c.code != 0 || !op.store(c.frequency_hz, f, sites::store_frequency_hz)) return c;
    const long double p = op.run(1.0L, x87ref::unpack_real6(c.frequency_hz), true, sites::divide_one_by_frequency);
    if (c.code != 0 || !op.store(c.period_s, p, sites::store_period_s)) return c;
  } else {
    const long double doubled = op.run(rc, 2.0L, false, sites::double_product);
    if (c.code != 0) return c;
    const long double p = op.run(doubled, k, false, sites::scale_by_factor);
    if (c.code != 0 || !op.store(c.period_s, p, sites::store_period_s)) return c;
    const long double f = op.run(1.0L, x87ref::unpack_real6(c.period_s), true, sites::divide_one_by_period);
    if (c.code != 0 || !op.store(c.frequency_hz, f, sites::store_frequency_hz)) return c;
  }
  c.frequency_text = format_fixed(x87ref::unpack_real6(c.frequency_hz), 6, 2);
  c.period_text = format_fixed(x87ref::unpack_real6(c.period_s), 2, 4);
  return c;
}

}  // namespace zor::x87ref

#endif
