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

#include "end/end_of_run.hpp"
#include "entry/number_entry.hpp"
#include "models.hpp"
#include "calc/formula_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/number_display.hpp"
#include "num/real6.hpp"
#include "support/long_double_api.hpp"
#include "support/scripted_terminal.hpp"

namespace {

using namespace zor;
using namespace zor::fuzz;
namespace ld = zor::testing::ld;

struct run_ended {
  int code;
};

[[noreturn]] void throw_run_ended(int exit_code, std::string_view) { throw run_ended{exit_code}; }

[[noreturn]] void fail(const char* what, std::string_view token, long double v = 0, std::string_view text = {}) {
  std::fprintf(stderr, "property broken: %s\n  token \"%.*s\" value %.21Lg text \"%.*s\"\n", what,
               static_cast<int>(token.size()), token.data(), v, static_cast<int>(text.size()), text.data());
  std::abort();
}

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
    const long double s = ld::unpack_real6(ld::pack_real6(x, sites::store_r1_ohms));
    const std::optional<long double> want = model::store(x);
    if (!want || *want != s) fail("the stored value differs from the model's", token, x);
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
    if (model::store(x)) fail("the store ended the run where the model's does not", token, x);
    if (magnitude < limit) fail("a storable value ended the run", token, x);
    return std::nullopt;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void check_display(long double v, int width, int decimals, std::string_view token) {
  const fixed_text shown = ld::format_fixed(v, width, decimals);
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
  const std::optional<long double> r = ld::convert_token(back);
  if (!r) fail("the shown text does not read back as a number", token, v, full);
  const long double last_digit = exponent_form ? 0 : std::pow(10.0L, -static_cast<long double>(d));
  const long double digit18 = magnitude == 0 ? 0 : std::pow(10.0L, std::ceil(std::log10(magnitude)) - 17);
  const long double tolerance = 0.5L * last_digit + 1.5L * digit18 + magnitude * 1e-18L;
  if (std::fabs(*r - v) > tolerance) fail("the shown text is more than half a unit from the value", token, v, full);
}

// The model's keys: bytes, 0 and a byte standing for a key without a
// character code, which reads as 0 and then that byte.
class typed_keys final : public model::key_source {
 public:
  explicit typed_keys(std::string_view keys) : keys_(keys) {}
  std::uint8_t read_key() override {
    if (next_ == keys_.size()) throw model::waits{};
    const auto b = static_cast<std::uint8_t>(keys_[next_++]);
    if (b == 0 && next_ == keys_.size()) throw model::waits{};
    return b;
  }

 private:
  std::string_view keys_;
  std::size_t next_ = 0;
};

struct entry_outcome {
  std::vector<long double> values;
  bool bad_entry = false;
};

// The values the model reads one after another, and whether it ended with a
// bad entry.
entry_outcome model_entry(std::string_view keys) {
  entry_outcome out;
  model::entry e;
  typed_keys source(keys);
  try {
    for (;;) {
      const std::optional<long double> v = e.read_number(source);
      if (!v) {
        out.bad_entry = true;
        return out;
      }
      out.values.push_back(*v);
    }
  } catch (const model::waits&) {
  }
  return out;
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
    for (;;) values.push_back(ld::read_number());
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
    return true;
  }();
  (void)ready;
  if (size < 8) return 0;
  const int width = data[0];
  const int decimals = data[1] % 24;

  // A raw Real6: every stored value can be shown.
  Real6 raw;
  for (int i = 0; i < 6; ++i) raw.bytes[i] = data[2 + i];
  check_display(ld::unpack_real6(raw), width, decimals, "(raw Real6)");

  // The rest as a typed line: its first word, as number entry takes it.
  std::string_view line(reinterpret_cast<const char*>(data + 8), size - 8);
  std::size_t start = 0;
  while (start < line.size() && static_cast<unsigned char>(line[start]) <= 32) ++start;
  std::size_t end = start;
  while (end < line.size() && end - start < 64 && static_cast<unsigned char>(line[end]) > 32) ++end;
  const std::string_view token = line.substr(start, end - start);

  check_entry(line);

  const std::optional<long double> value = ld::convert_token(token);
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
