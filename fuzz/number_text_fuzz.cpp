// Number entry and display under arbitrary bytes.
//
// Input: byte 0 a minimum width, byte 1 a count of decimals, bytes 2 to 7 a
// raw Real6, the rest typed keys (0 and a byte: a key without a character
// code). Checked:
// - the keys typed into number entry give the numbers, one after another,
//   or the bad entry, that a model of the line editor and the conversion
//   gives, value for value;
// - the conversion succeeds exactly when the token is a number of the entry
//   syntax (checked here by a separate matcher) and its value stays inside
//   the extended range;
// - a stored value is the 40-bit rounding of the converted one, and too
//   large a value ends the run with 205 and nothing else does;
// - a shown text has the layout of its form (fixed: sign, digits, point,
//   exactly the decimals, at most 56 characters; exponent form: exactly 26)
//   and the width it was asked for;
// - the text, read back through the conversion, lies within half a unit of
//   its last shown digit of the value (plus the error of 18 digits);
// - conversion and display match, exactly, a model that follows each of
//   their rounding steps.
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "num/arith.hpp"
#include "num/end_of_run.hpp"
#include "num/fault_sites.hpp"
#include "num/number_display.hpp"
#include "num/number_entry.hpp"
#include "num/real6.hpp"
#include "support/scripted_terminal.hpp"

namespace {

using namespace zor;

struct run_ended {
  int code;
};

[[noreturn]] void throw_run_ended(int exit_code, std::string_view) { throw run_ended{exit_code}; }

[[noreturn]] void fail(const char* what, std::string_view token, long double v = 0, std::string_view text = {}) {
  std::fprintf(stderr, "property broken: %s\n  token \"%.*s\" value %.21Lg text \"%.*s\"\n", what,
               static_cast<int>(token.size()), token.data(), v, static_cast<int>(text.size()), text.data());
  std::abort();
}

// The entry syntax, as a regular expression over the token's bytes.
const std::regex& number_syntax() {
  static const std::regex re(R"(([+-]?)([0-9]*)(\.([0-9]*))?([Ee]([+-]?)(([0-9]+)|\$([0-9A-Fa-f]+)))?)",
                             std::regex::extended);
  return re;
}

// Significant digits of a digit run: without its leading zeros.
std::string_view significant(std::string_view digits) {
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

syntax_verdict check_syntax(std::string_view token) {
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
const long double* big_powers() {
  static const auto table = [] {
    static long double p[13];
    for (int i = 3; i <= 12; ++i) p[i] = std::strtold(("1e" + std::to_string(1 << i)).c_str(), nullptr);
    return p;
  }();
  return table;
}

long double scale(long double v, int k) {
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
std::optional<long double> convert(const syntax_verdict& t) {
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

std::string format(long double x, int w, int d) {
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

}  // namespace model

// log10 of the largest extended value, about 4932.0754.
const long double log10_extended_max = std::log10(std::numeric_limits<long double>::max());

void check_conversion(std::string_view token, const std::optional<long double>& value) {
  const syntax_verdict verdict = check_syntax(token);
  if (!verdict.number) {
    if (value) fail("a token outside the syntax was converted", token, *value);
    return;
  }
  const std::optional<long double> want = model::convert(verdict);
  if (want.has_value() != value.has_value()) fail("the conversion fails where the model does not, or back", token);
  if (want && (*want != *value || std::signbit(*want) != std::signbit(*value))) {
    fail("the converted value differs from the model's", token, *value);
  }
  if (verdict.log10_magnitude) {
    const long double l = *verdict.log10_magnitude;
    if (l < log10_extended_max - 1e-6L && !value) fail("a number inside the extended range was refused", token);
    if (l > log10_extended_max + 1e-6L && value) fail("an overflowing number was converted", token, *value);
    if (value) {
      // The value is the typed number to within a few units of the last bit
      // (each step rounds); the C library's correctly rounded reading of the
      // same digits is the yardstick.
      const long double exact = std::strtold(verdict.normalized.c_str(), nullptr);
      const long double error = std::fabs(*value - exact);
      if (error > std::fabs(exact) * 1e-17L && error > 1e-4940L)
        fail("the converted value is not the typed number", token, *value);
    }
  } else if (value && *value != 0) {
    fail("a mantissa without significant digits gave a non-zero value", token, *value);
  }
  if (value && std::isnan(*value)) fail("the conversion gave not-a-number", token);
  if (value && *value != 0) {
    const bool minus = !token.empty() && token.front() == '-';
    if (std::signbit(*value) != minus) fail("the converted value has the wrong sign", token, *value);
  }
}

// Stores `x` and checks the rounding to 40 bits and the range; nothing when
// the store ends the run (with 205, the only code it may use).
std::optional<long double> store(long double x, std::string_view token) {
  const long double magnitude = std::fabs(x);
  const long double limit = 0x1p127L - 0x1p86L;
  try {
    const long double s = unpack_real6(pack_real6(x, sites::store_r1_ohms));
    if (magnitude >= limit) fail("a value of 2^127 - 2^86 or more was stored", token, x);
    if (magnitude < 0x1p-128L) {
      if (s != 0 || std::signbit(s)) fail("a value below the Real6 range was not stored as +0", token, x);
    } else {
      // Rounding to nearest at 40 bits, ties away: at most half a unit of the
      // 40th bit, and the stored value has no bit below it.
      const int b = std::ilogb(x);
      if (std::fabs(s - x) > std::ldexp(1.0L, b - 40)) fail("the stored value is not the 40-bit rounding", token, x);
      const long double scaled = std::ldexp(s, 39 - std::ilogb(s));
      if (scaled != std::trunc(scaled)) fail("the stored value has more than 40 bits", token, x);
      if (std::signbit(s) != std::signbit(x)) fail("the stored value lost its sign", token, x);
    }
    return s;
  } catch (const run_ended& e) {
    if (e.code != 205) fail("the store ended the run with a code other than 205", token, x);
    if (magnitude < limit) fail("a storable value ended the run", token, x);
    return std::nullopt;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void check_display(long double v, int width, int decimals, std::string_view token) {
  const fixed_text shown = format_fixed(v, width, decimals);
  const std::string_view full = shown.view();
  if (full != model::format(v, width, decimals)) fail("the text differs from the model's", token, v, full);
  std::string_view text = full;
  const int d = decimals > 18 ? 18 : decimals;
  const bool exponent_form = text.size() >= 26 && text.substr(text.size() - 6, 2) == "E+";
  // The exponent form keeps its leading blank for a positive value.
  while (text.size() > (exponent_form ? 26u : 0u) && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) fail("empty text", token, v, full);
  const std::size_t expected_size = text.size() < static_cast<std::size_t>(width) ? width : text.size();
  if (full.size() != expected_size) fail("the text is not padded to its width", token, v, full);

  const long double magnitude = std::fabs(v);
  if (exponent_form) {
    if (text.size() != 26) fail("an exponent form not of 26 characters", token, v, full);
    if (text[0] != (std::signbit(v) ? '-' : ' ')) fail("the exponent form's sign", token, v, full);
    for (int i = 1; i < 26; ++i) {
      const bool ok = i == 2 ? text[i] == '.' : i == 20 ? text[i] == 'E' : i == 21 ? text[i] == '+' : is_digit(text[i]);
      if (!ok) fail("the exponent form's layout", token, v, full);
    }
    if (magnitude < 9.99999999e35L) fail("exponent form below 10^36", token, v, full);
  } else {
    if (text.size() > 56) fail("a fixed text longer than 56 characters", token, v, full);
    std::string_view body = text;
    if (std::signbit(v) && v != 0) {
      if (body.front() != '-') fail("a negative value without its minus", token, v, full);
      body.remove_prefix(1);
    }
    const std::size_t point = body.find('.');
    const std::size_t integer_digits = point == std::string_view::npos ? body.size() : point;
    if (d == 0 ? point != std::string_view::npos : body.size() - point - 1 != static_cast<std::size_t>(d)) {
      fail("the fixed text does not have its count of decimals", token, v, full);
    }
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (i != point && !is_digit(body[i])) fail("the fixed text's layout", token, v, full);
    }
    if (integer_digits == 0 || (integer_digits > 1 && body.front() == '0')) fail("the integer part", token, v, full);
    if (magnitude >= 1.00000001e36L) fail("fixed form from 10^36 up", token, v, full);
  }

  // Read back, the text lies within half a unit of its last digit; the 18
  // digits behind it may be off by about one unit of the last of them.
  std::string_view back = text;
  if (back.front() == ' ') back.remove_prefix(1);
  const std::optional<long double> r = convert_token(back);
  if (!r) fail("the shown text does not read back as a number", token, v, full);
  const long double last_digit = exponent_form ? 0 : std::pow(10.0L, -static_cast<long double>(d));
  const long double digit18 = magnitude == 0 ? 0 : std::pow(10.0L, std::ceil(std::log10(magnitude)) - 17);
  const long double tolerance = 0.5L * last_digit + 1.5L * digit18 + magnitude * 1e-18L;
  if (std::fabs(*r - v) > tolerance) fail("the shown text is more than half a unit from the value", token, v, full);
}

// The line editor and number reading, as a model over the keys alone: the
// values read one after another, and whether the run ended with 106.
struct entry_outcome {
  std::vector<long double> values;
  bool bad_entry = false;
};

entry_outcome model_entry(std::string_view keys) {
  entry_outcome out;
  std::uint8_t store[128] = {};
  int length = 0, position = 0;
  std::size_t next = 0;
  // One line typed; false when the keys run out first.
  auto read_line = [&]() {
    int limit = length;
    int n = 0;
    auto recall_one = [&] {
      if (n >= limit || store[n] < 32) return false;
      ++n;
      return true;
    };
    for (;;) {
      if (next == keys.size()) return false;
      const auto key = static_cast<std::uint8_t>(keys[next++]);
      if (key >= 32) {
        if (n < 126) {
          store[n++] = key;
          if (n > limit) limit = n;
        }
      } else if (key == 0) {
        if (next == keys.size()) return false;
        ++next;  // a key without a character code: its scan code goes too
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
        store[n++] = 13;
        store[n++] = 10;
        length = n;
        position = 0;
        return true;
      }
    }
  };
  for (;;) {
    for (;;) {
      if (position == length && !read_line()) return out;
      if (store[position] > 32) break;
      ++position;
    }
    std::string token;
    while (token.size() < 64 && position < length && store[position] > 32)
      token += static_cast<char>(store[position++]);
    while (position < length && store[position] != 13) ++position;
    if (position < length) ++position;
    if (position < length && store[position] == 10) ++position;
    const syntax_verdict verdict = check_syntax(token);
    const std::optional<long double> v = verdict.number ? model::convert(verdict) : std::nullopt;
    if (!v) {
      out.bad_entry = true;
      return out;
    }
    out.values.push_back(*v);
  }
}

// The same keys typed into number entry, read number after number.
void check_entry(std::string_view keys) {
  // It outlives the run: the console keeps pointing at it for a later end.
  static zor::testing::scripted_terminal t;
  t.keys.clear();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(keys[i]);
    if (b != 0) {
      t.keys.push_back({key_event::kind::character, b});
    } else if (i + 1 < keys.size()) {
      t.press_scan_code(static_cast<std::uint8_t>(keys[++i]));
    }
  }
  std::vector<long double> values;
  const zor::testing::outcome o = zor::testing::run_scripted(t, [&] {
    for (;;) values.push_back(read_number());
  });
  set_process_exit(throw_run_ended);  // the scripted run put its own in place
  const entry_outcome want = model_entry(keys);
  const bool bad_entry = o.ended && o.ended->exit_code == 106;
  if (o.ended && !bad_entry) fail("number entry ended the run with a code other than 106", keys);
  if (bad_entry != want.bad_entry) fail("number entry and its model disagree on a bad entry", keys);
  if (values.size() != want.values.size()) fail("number entry read another count of numbers than its model", keys);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] != want.values[i] || std::signbit(values[i]) != std::signbit(want.values[i])) {
      fail("number entry read another value than its model", keys, values[i]);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    set_process_exit(throw_run_ended);
    set_up_arithmetic();
    return true;
  }();
  (void)ready;
  if (size < 8) return 0;
  const int width = data[0];
  const int decimals = data[1] % 24;

  // A raw Real6: every stored value can be shown.
  Real6 raw;
  for (int i = 0; i < 6; ++i) raw.bytes[i] = data[2 + i];
  check_display(unpack_real6(raw), width, decimals, "(raw Real6)");

  // The rest as a typed line: its first word, as number entry takes it.
  std::string_view line(reinterpret_cast<const char*>(data + 8), size - 8);
  std::size_t start = 0;
  while (start < line.size() && static_cast<unsigned char>(line[start]) <= 32) ++start;
  std::size_t end = start;
  while (end < line.size() && end - start < 64 && static_cast<unsigned char>(line[end]) > 32) ++end;
  const std::string_view token = line.substr(start, end - start);

  check_entry(line);

  const std::optional<long double> value = convert_token(token);
  check_conversion(token, value);
  if (!value) return 0;
  const std::optional<long double> stored = store(*value, token);
  if (stored) {
    check_display(*stored, width, decimals, token);
    check_display(*stored, 6, 2, token);
    check_display(*stored, 2, 4, token);
  }
  return 0;
}
