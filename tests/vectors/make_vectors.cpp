// Writes the test vectors of the extended type to the standard output, each
// result taken from the x87 unit of this x86-64 processor: its instructions
// for the operations, the program's former long double paths (the
// reference) for conversion, display, storage and whole calculations.
//   build/check/tests/vectors/zor_make_vectors > tests/vectors/extended_vectors.txt
#include <cstdint>
#include <cstdio>
#include <string>

#include "calc/generators.hpp"
#include "operand_classes.hpp"
#include "reference/x87_paths.hpp"
#include "support/extended_hex.hpp"
#include "support/reference_calculation_line.hpp"
#include "support/x87.hpp"
#include "token_classes.hpp"

namespace {

using namespace zor;
using testing::hex;

// Words with no blank and no quote, so that a line reads back plainly.
bool plain(const std::string& t) {
  // Codes 33 to 126 pass, except the quote. An empty word passes too: it is written as two quotes
  // and reads back as an empty field.
  for (unsigned char c : t) {
    if (c <= 32 || c >= 127 || c == '"') return false;
  }
  return true;
}

void operations() {
  // The seed is fixed so that a new run draws the same operands. A draw added or removed here
  // shifts the operands of all the lines after it in this function.
  operands::engine g(1);
  const struct {
    x87::op op;
    const char* name;
    char kind;
  } ops[] = {
      {x87::op::mul, "mul", '*'}, {x87::op::div, "div", '/'}, {x87::op::add, "add", '+'}, {x87::op::sub, "sub", '+'}};
  for (const auto& o : ops) {
    for (int i = 0; i < 1000; ++i) {
      extended a = operands::any(g);
      const extended b = operands::partner(g, a, o.kind);
      // Every fourth division swaps a for b times a whole number of up to 1048576, so that
      // quotients that come out whole, or close to it, are met as well as arbitrary ones. b was
      // already chosen to suit the first a.
      if (o.kind == '/' && i % 4 == 0)
        a = x87::binary(x87::op::mul, b, extended(operands::between(g, 1, 1 << 20))).value;
      const x87::result r = x87::binary(o.op, a, b);
      std::printf("%s %s %s %s %02X\n", o.name, hex(a).c_str(), hex(b).c_str(), hex(r.value).c_str(), r.flags);
    }
  }
  for (int i = 0; i < 500; ++i) {
    extended a = operands::any(g);
    // Exponents from -2 to 64 span the range where rounding matters: from a quarter, through 62,
    // where one fraction bit is left, to 63 and above, where the 64-bit significand has none.
    if (i % 2 == 0) a = operands::with_field(g, extended::bias + operands::between(g, -2, 64));
    const x87::result r = x87::round_to_integer(a);
    std::printf("rint %s %s %02X\n", hex(a).c_str(), hex(r.value).c_str(), r.flags);
  }
  for (int i = 0; i < 500; ++i) {
    const extended a = operands::any(g);
    // Every third pair is a value with itself, since equal operands would seldom be drawn by
    // chance.
    const extended b = i % 3 == 0 ? a : operands::partner(g, a, '+');
    const long double x = x87::to_x87(a), y = x87::to_x87(b);
    // A NaN fails all three tests, even against itself, and so ends as u, unordered.
    const char order = x < y ? '<' : x > y ? '>' : x == y ? '=' : 'u';
    std::printf("compare %s %s %c\n", hex(a).c_str(), hex(b).c_str(), order);
  }
}

void conversion(const std::string& t) {
  const auto v = x87ref::convert_token(t);
  std::printf("convert \"%s\" %s\n", t.c_str(), v ? hex(x87::from_x87(*v)).c_str() : "none");
}

void paths() {
  tokens::engine g(2);
  conversion("1.18973149535723176502e4932");  // just above the largest extended value: 106
  // Counts the lines written, not the words drawn, so words skipped as not plain do not bring the
  // total below the 1000 that the replay asks for.
  for (int written = 0; written < 1000;) {
    const std::string t = tokens::any(g);
    if (!plain(t)) continue;
    conversion(t);
    ++written;
  }
  operands::engine o(3);
  for (int i = 0; i < 1000; ++i) {
    extended v;
    if (i % 2 == 0) {
      Real6 r;
      const std::uint64_t b = o();
      // Takes the low 48 bits of the draw, lowest byte first: 0x1122334455667788 gives 88 77 66 55
      // 44 33. Half the displayed values are thus ones that a Real6 can hold.
      for (int j = 0; j < 6; ++j) r.bytes[j] = static_cast<std::uint8_t>(b >> (8 * j));
      v = x87::from_x87(x87ref::unpack_real6(r));
    } else {
      v = operands::canonical(o);
    }
    // Declared one after the other, width is drawn before decimals; as two arguments of one call
    // their order would be up to the compiler.
    const int width = operands::between(o, 0, 40), decimals = operands::between(o, 0, 24);
    std::printf("display %s %d %d \"%s\"\n", hex(v).c_str(), width, decimals,
                x87ref::format_fixed(x87::to_x87(v), width, decimals).c_str());
  }
  for (int i = 0; i < 1000; ++i) {
    // The odd cases reach from 2^-130 to beyond 2^130, past both ends of what a Real6 holds, so
    // that storing too small and too large a value is covered.
    const extended v =
        i % 2 == 0 ? operands::canonical(o) : operands::with_field(o, extended::bias + operands::between(o, -130, 130));
    const auto r = x87ref::pack_real6(x87::to_x87(v));
    // 205 takes the place of the bytes when the value does not fit; the replay compares it with
    // the exit code of the ended run.
    std::printf("store %s %s\n", hex(v).c_str(), r ? hex(*r).c_str() : "205");
  }
}

void calculation(generator kind, const std::string& r1, const std::string& c1) {
  std::printf("%s\n", testing::reference_calculation_line(kind, r1, c1).c_str());
}

void calculations() {
  // A result that a quad long double shows as 10680359166.75.
  calculation(generator::ne555, "1.10758220103979111e+04", "6.10344972944777990e-09");
  calculation(generator::nand, "1.18973149535723176502e4932", "1");
  tokens::engine g(4);
  for (int written = 0; written < 500;) {
    const std::string r1 = tokens::typed_value(g, true), c1 = tokens::typed_value(g, false);
    if (!plain(r1) || !plain(c1)) continue;
    // The generators take turns by lines written, so a skipped pair does not cost one of them its
    // turn.
    calculation(generators[written % std::size(generators)].kind, r1, c1);
    ++written;
  }
}

}  // namespace

// The lines that start with # are passed over by the replay. Each of the three parts seeds its own
// engines, so new cases in one leave the operands of the others as they were.
int main() {
  std::printf(
      "# Test vectors of the extended type, each result from the x87 unit of an x86-64 processor.\n"
      "# Regenerate: build/check/tests/vectors/zor_make_vectors > tests/vectors/extended_vectors.txt\n"
      "# Values are sign and biased exponent:significand in hexadecimal; flags as the x87 status word's\n"
      "# bits 0-5 (invalid, denormal operand, divide by zero, overflow, underflow, inexact).\n"
      "#   mul|div|add|sub A B RESULT FLAGS      rint A RESULT FLAGS      compare A B <|=|>|u\n"
      "#   convert \"WORD\" VALUE|none      display VALUE WIDTH DECIMALS \"TEXT\"      store VALUE BYTES|205\n"
      "#   calc GENERATOR \"R1\" \"C1\" R1_OHMS C1_MICROFARADS C1_FARADS FREQUENCY_HZ PERIOD_S (Real6 bytes 0-5,\n"
      "#     zero until stored), then \"FREQUENCY TEXT\" \"PERIOD TEXT\" or fault CODE SEGMENT:OFFSET;\n"
      "#     generators 0 NAND, 1 NOR, 2 inverter, 3 NE555, 4 multivibrator\n");
  operations();
  paths();
  calculations();
}
