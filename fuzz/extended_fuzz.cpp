// The extended type against the x87 unit under arbitrary bytes.
//
// Input: bytes 0-9 and 10-19 two raw extended values (significand, then
// sign and exponent, as the x87 stores them), byte 20 a minimum width, byte
// 21 a count of decimals and a generator, the rest two typed words (R1 and
// C1, split at the first blank). Checked, bit for bit and flag for flag:
// - every operation of the type (mul, div, add, sub, rounding to an
//   integer, comparison) against the x87 instruction on the same operands,
//   and on the first value with a partner far below it;
// - display and storage of the first value (when it is one the program can
//   make), conversion of each word, and the whole calculation from the two
//   words, against the program's former long double paths on the x87 unit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/generators.hpp"
#include "num/extended.hpp"
#include "calc/formula_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/number_display.hpp"
#include "num/real6.hpp"
#include "reference/x87_paths.hpp"
#include "support/calculation_line.hpp"
#include "support/extended_hex.hpp"
#include "support/reference_calculation_line.hpp"
#include "support/scripted_terminal.hpp"
#include "support/x87.hpp"

namespace {

using namespace zor;
using zor::testing::hex;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "property broken: %s\n  %s\n", what, detail.c_str());
  std::abort();
}

extended raw_value(const std::uint8_t* p) {
  std::uint64_t m = 0;
  std::uint16_t se = 0;
  std::memcpy(&m, p, sizeof m);
  std::memcpy(&se, p + 8, sizeof se);
  return extended::from_bits(se, m);
}

void check_operations(extended a, extended b) {
  const struct {
    x87::op op;
    const char* name;
    extended (*ours)(extended, extended, fp_flags&);
  } ops[] = {
      {x87::op::mul, "mul", mul}, {x87::op::div, "div", div}, {x87::op::add, "add", add}, {x87::op::sub, "sub", sub}};
  for (const auto& o : ops) {
    fp_flags flags = 0;
    const extended r = o.ours(a, b, flags);
    const x87::result want = x87::binary(o.op, a, b);
    if (!r.same_bits(want.value) || flags != want.flags) {
      fail(o.name, hex(a) + " " + hex(b) + ": " + hex(r) + " flags " + std::to_string(flags) + ", x87 " +
                       hex(want.value) + " flags " + std::to_string(want.flags));
    }
  }
  fp_flags flags = 0;
  const extended r = round_to_integer(a, flags);
  const x87::result want = x87::round_to_integer(a);
  if (!r.same_bits(want.value) || flags != want.flags) fail("round to integer", hex(a) + ": " + hex(r));
  const long double x = x87::to_x87(a), y = x87::to_x87(b);
  if ((a < b) != (x < y) || (a == b) != (x == y) || (a > b) != (x > y)) fail("comparison", hex(a) + " " + hex(b));
}

// A partner for `a` 62 to 130 binades below it, keeping only low bits of
// b's significand: sums where a bit below the 64-bit window decides the
// rounding, which arbitrary bytes seldom make.
extended far_below(extended a, extended b) {
  const std::uint16_t sign = b.sign_and_exponent() & 0x8000;
  const int field = a.exponent_field() - 62 - b.exponent_field() % 69;
  const std::uint64_t low = b.significand() >> (b.sign_and_exponent() >> 9 & 63);
  if (field < 1) return extended::from_bits(sign, low | 1);
  return extended::from_bits(static_cast<std::uint16_t>(sign | field), extended::integer_bit | low);
}

void check_display_and_storage(extended v, int width, int decimals) {
  const std::string want = x87ref::format_fixed(x87::to_x87(v), width, decimals);
  if (std::string(format_fixed(v, width, decimals)) != want) fail("display", hex(v) + " " + want);
  static zor::testing::scripted_terminal t;  // the console keeps pointing at it
  const std::optional<Real6> stored = x87ref::pack_real6(x87::to_x87(v));
  zor::testing::run_scripted(t, [&] {
    try {
      const Real6 r = pack_real6(v, sites::store_period_s);
      if (!stored || !(r == *stored)) fail("storage", hex(v));
    } catch (const zor::testing::run_ended& e) {
      if (stored || e.exit_code != 205) fail("storage ends the run", hex(v));
    }
  });
}

void check_conversion(std::string_view token) {
  const std::optional<extended> v = convert_token(token);
  const std::optional<long double> want = x87ref::convert_token(token);
  if (v.has_value() != want.has_value() || (v && !v->same_bits(x87::from_x87(*want)))) {
    fail("conversion", std::string(token));
  }
}

void check_calculation(generator g, std::string_view r1, std::string_view c1) {
  const std::string ours = zor::testing::program_calculation_line(g, r1, c1);
  const std::string want = zor::testing::reference_calculation_line(g, r1, c1);
  if (ours != want) fail("calculation", ours + "\n  x87: " + want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 22) return 0;
  const extended a = raw_value(data), b = raw_value(data + 10);
  check_operations(a, b);
  check_operations(b, a);
  check_operations(a, far_below(a, b));
  const bool canonical = !a.is_unsupported() && !a.is_pseudo_denormal();
  if (canonical) check_display_and_storage(a, data[20], data[21] % 24);

  const std::string_view words(reinterpret_cast<const char*>(data + 22), size - 22);
  const std::size_t blank = words.find(' ');
  const std::string_view r1 = words.substr(0, std::min<std::size_t>(blank, 64));
  const std::string_view c1 = blank == std::string_view::npos ? std::string_view("1") : words.substr(blank + 1, 64);
  check_conversion(r1);
  check_conversion(c1);
  check_calculation(generators[data[21] / 24 % std::size(generators)].kind, r1, c1);
  return 0;
}
