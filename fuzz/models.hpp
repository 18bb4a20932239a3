// Models of the number entry, the conversion, the display and the Real6
// store, each worked out step by step apart from the program's own code, for
// the fuzz targets to compare the program with.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace zor::fuzz {

// The entry syntax, as a regular expression over the token's bytes.
inline const std::regex& number_syntax() {
  static const std::regex re(R"(([+-]?)([0-9]*)(\.([0-9]*))?([Ee]([+-]?)(([0-9]+)|\$([0-9A-Fa-f]+)))?)",
                             std::regex::extended);
  return re;
}

// Significant digits of a digit run: without its leading zeros.
inline std::string_view significant(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

struct syntax_verdict {
  bool number = false;
  // log10 of the magnitude, within a few units of the 18th digit; for a
  // mantissa of zero digits only, nothing.
  std::optional<long double> log10_magnitude;
  // The same number as sign, digits, point, digits, "e" and a decimal exponent.
  std::string normalized;
  // Its parts: the sign, every mantissa digit in order, how many of them
  // follow the point, the exponent's value.
  bool minus = false;
  std::string mantissa_digits;
  int fraction_digits = 0;
  int exponent = 0;
};

inline syntax_verdict check_syntax(std::string_view token) {
  syntax_verdict verdict;
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(token.begin(), token.end(), m, number_syntax())) return verdict;
  const std::string integer = m[2].str();
  const bool point = m[3].matched;
  const std::string fraction = m[4].str();
  if (integer.empty() && !point) return verdict;

  long long exponent = 0;
  if (m[5].matched) {
    const bool minus = m[6].str() == "-";
    if (m[8].matched) {
      const std::string_view digits = significant(std::string_view(m[8].first, m[8].length()));
      if (digits.size() > 5) return verdict;  // at least 100000: out of range
      for (char c : digits) exponent = exponent * 10 + (c - '0');
    } else {
      const std::string_view digits = significant(std::string_view(m[9].first, m[9].length()));
      if (digits.size() > 8) return verdict;  // more than 32 bits
      unsigned long long bits = 0;
      for (char c : digits) bits = bits * 16 + std::stoul(std::string(1, c), nullptr, 16);
      exponent = bits >= 0x80000000ull ? static_cast<long long>(bits) - 0x100000000ll : static_cast<long long>(bits);
    }
    if (minus) exponent = -exponent;
    if (exponent <= -4999 || exponent >= 4999) return verdict;
  }
  verdict.number = true;
  verdict.minus = m[1].str() == "-";
  verdict.mantissa_digits = integer + fraction;
  verdict.fraction_digits = static_cast<int>(fraction.size());
  verdict.exponent = static_cast<int>(exponent);
  verdict.normalized = m[1].str() + "0" + integer + "." + fraction + "0e" + std::to_string(exponent);

  const std::string all_digits = integer + fraction;
  const std::string_view digits = significant(all_digits);
  if (digits.empty()) return verdict;
  // d1.d2d3... x 10^(L - 1 + exponent - fraction digits)
  long double lead = 0;
  for (std::size_t i = 0; i < digits.size() && i < 20; ++i)
    lead += (digits[i] - '0') * std::pow(10.0L, -static_cast<long double>(i));
  verdict.log10_magnitude = std::log10(lead) + static_cast<long double>(digits.size()) - 1 +
                            static_cast<long double>(exponent) - static_cast<long double>(fraction.size());
  return verdict;
}

// A model of the conversion and the display, step by step as their
// rounding is defined, to compare with digit for digit.
namespace model {

// The extended values nearest to 10^8, 10^16, ... 10^4096 (bits 3 to 12 of
// the power), read by the C library, which rounds correctly.
inline const long double* big_powers() {
  static const auto table = [] {
    static long double p[13];
    for (int i = 3; i <= 12; ++i) p[i] = std::strtold(("1e" + std::to_string(1 << i)).c_str(), nullptr);
    return p;
  }();
  return table;
}

inline long double scale(long double v, int k) {
  const long double* big = big_powers();
  if (k > 4096) {
    v = v * big[12];
    k -= 4096;
  } else if (k < -4096) {
    v = v / big[12];
    k += 4096;
  }
  if (k == 0) return v;
  const int a = k < 0 ? -k : k;
  static const long double small[8] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};
  long double p = small[a % 8];
  for (int i = 3; i <= 12; ++i) {
    if ((a >> i) & 1) p = p * big[i];
  }
  return k > 0 ? v * p : v / p;
}

// The value, or nothing when a step overflowed.
inline std::optional<long double> convert(const syntax_verdict& t) {
  std::feclearexcept(FE_ALL_EXCEPT);
  long double n = 0;
  for (char c : t.mantissa_digits) {
    n = n * 10;
    n = n + (c - '0');
  }
  long double v = scale(n, t.exponent - t.fraction_digits);
  if (t.minus) v = -v;
  if (std::fetestexcept(FE_OVERFLOW)) return std::nullopt;
  return v;
}

inline std::string format(long double x, int w, int d) {
  if (d > 18) d = 18;
  std::string digits;
  int e = 0;
  if (x != 0) {
    const long double a = std::fabs(x);
    const int b = std::ilogb(a);
    e = static_cast<int>(std::floor(b * 19728.0 / 65536.0));
    long double y = std::nearbyint(scale(a, 17 - e));
    if (y >= 1e18L) {
      y = y / 10;
      ++e;
    }
    y = std::nearbyint(y);
    digits = std::to_string(static_cast<unsigned long long>(y));
    if (digits.size() != 18) return "(not 18 digits)";
  }
  auto digit = [&](std::size_t i) { return i < digits.size() ? digits[i] : '0'; };
  std::string text;
  if (x != 0 && e >= 36) {
    text += x < 0 ? '-' : ' ';
    text += digits[0];
    text += '.';
    text += digits.substr(1, 17);
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "E+%04d", e);
    text += exponent;
  } else {
    const int k = e + 1 + d;
    if (x != 0 && k < 0) {
      digits.clear();
    } else if (x != 0 && k < 18) {
      const bool up = digits[k] >= '5';
      digits.resize(k);
      if (up) {
        while (!digits.empty() && digits.back() == '9') digits.pop_back();
        if (digits.empty()) {
          digits = "1";
          ++e;
        } else {
          ++digits.back();
        }
      }
    }
    if (x < 0) text += '-';
    std::size_t next = 0;
    if (e < 0) {
      text += '0';
    } else {
      for (int i = 0; i <= e; ++i) text += digit(next++);
    }
    if (d > 0) {
      text += '.';
      int written = 0;
      if (e < -1) {
        for (; written < -e - 1 && written < d; ++written) text += '0';
      }
      for (; written < d; ++written) text += digit(next++);
    }
  }
  if (static_cast<int>(text.size()) < w) text.insert(0, static_cast<std::size_t>(w) - text.size(), ' ');
  return text;
}

// Storing in Real6: 40 significant bits, the next bit rounding away from
// zero; below 2^-128 zero; nothing when the value is too large (205).
inline std::optional<long double> store(long double x) {
  const long double a = std::fabs(x);
  if (a < 0x1p-128L) return 0.0L;
  int exp = 0;
  const long double m = std::frexp(a, &exp);  // a = m x 2^exp, m in [0.5, 1)
  const long double scaled = std::ldexp(m, 40);
  long double bits = std::trunc(scaled);
  if (scaled - bits >= 0.5L) bits += 1;
  if (bits == 0x1p40L) {
    bits = 0x1p39L;
    ++exp;
  }
  if (exp + 128 > 255) return std::nullopt;
  const long double v = std::ldexp(bits, exp - 40);
  return x < 0 ? -v : v;
}

// How a model run stops: it ends with an exit code, or it waits for a key
// that is not there.
struct ends {
  int code;
};
struct waits {};

// Where the model's keys come from.
class key_source {
 public:
  virtual std::uint8_t read_key() = 0;

 protected:
  ~key_source() = default;
};

// The line editor and number reading over the line store kept for the run.
class entry {
 public:
  // The number read, or nothing for a word that is not a number.
  std::optional<long double> read_number(key_source& keys) {
    for (;;) {
      if (position_ == length_) read_line(keys);
      if (store_[position_] > 32) break;
      ++position_;
    }
    std::string token;
    while (token.size() < 64 && position_ < length_ && store_[position_] > 32) {
      token += static_cast<char>(store_[position_++]);
    }
    while (position_ < length_ && store_[position_] != 13) ++position_;
    if (position_ < length_) ++position_;
    if (position_ < length_ && store_[position_] == 10) ++position_;
    const syntax_verdict verdict = check_syntax(token);
    return verdict.number ? convert(verdict) : std::nullopt;
  }

 private:
  void read_line(key_source& keys) {
    int limit = length_;
    int n = 0;
    auto recall_one = [&] {
      if (n >= limit || store_[n] < 32) return false;
      ++n;
      return true;
    };
    for (;;) {
      const std::uint8_t key = keys.read_key();
      if (key >= 32) {
        if (n < 126) {
          store_[n++] = key;
          if (n > limit) limit = n;
        }
      } else if (key == 0) {
        keys.read_key();  // the scan code of a key without a character code
      } else if (key == 8 || key == 19) {
        if (n > 0) --n;
      } else if (key == 27 || key == 1) {
        n = 0;
      } else if (key == 4) {
        recall_one();
      } else if (key == 6) {
        while (recall_one()) {
        }
      } else if (key == 13) {
        store_[n++] = 13;
        store_[n++] = 10;
        length_ = n;
        position_ = 0;
        return;
      }
    }
  }

  std::uint8_t store_[128] = {};
  int length_ = 0;
  int position_ = 0;
};

}  // namespace model

}  // namespace zor::fuzz
