// The extended type against the x87 unit on a mixture of a million operand
// pairs per operation: wide and moderate exponents, values near 1,
// denormals, zeros, ties at the 64th bit, exact quotients and the edges of
// the range; and on a million pairs of each of the classes that are slow
// in their own ways alone. Both walk the same pairs in the same order and
// store every result; the passes alternate, and each pass is one sample.
#include "extended_mixture.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "num/extended.hpp"
#include "support/long_double_bridge.hpp"

namespace zor::bench {
namespace {

using engine = std::mt19937_64;
constexpr std::uint64_t top = extended::integer_bit;

int between(engine& g, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }
std::uint16_t sign(engine& g) { return (g() & 1) != 0 ? 0x8000 : 0; }
extended make(engine& g, int field, std::uint64_t m) {
  return extended::from_bits(static_cast<std::uint16_t>(sign(g) | field), m);
}

enum class op { mul, div, add, sub, round };

struct pair {
  extended a, b;
};

// The classes of operands, each of which can make an operation slow in its
// own way.
enum class operand_class { wide, moderate, near_one, denormal, zero, tie, exact, edge };

// One pair of class `c`; `o` shapes the ties and the exact results.
pair draw(engine& g, op o, operand_class c) {
  const int bias = extended::bias;
  switch (c) {
    case operand_class::wide:
      return {make(g, between(g, 1, 0x7FFE), top | g()), make(g, between(g, 1, 0x7FFE), top | g())};
    case operand_class::moderate:
      return {make(g, bias + between(g, -70, 70), top | g()), make(g, bias + between(g, -70, 70), top | g())};
    case operand_class::near_one: {  // just above 1 or just below it
      const auto near_one = [&] {
        return between(g, 0, 1) != 0 ? make(g, bias, top | (g() >> between(g, 20, 63)))
                                     : make(g, bias - 1, ~std::uint64_t{0} - (g() >> between(g, 20, 63)));
      };
      return {near_one(), near_one()};
    }
    case operand_class::denormal:  // a denormal among the operands
      return {make(g, 0, g() >> between(g, 1, 63)), make(g, bias + between(g, -70, 70), top | g())};
    case operand_class::zero:  // a zero among the operands
      return between(g, 0, 1) != 0 ? pair{make(g, 0, 0), make(g, bias + between(g, -70, 70), top | g())}
                                   : pair{make(g, bias + between(g, -70, 70), top | g()), make(g, 0, 0)};
    case operand_class::tie: {  // ties at the 64th bit
      const int field = bias + between(g, -70, 70);
      switch (o) {
        case op::mul:  // 1.5 times an odd significand below 4/3 x 2^63
          return {make(g, field, 0xC000000000000000u),
                  make(g, bias + between(g, -70, 70), ((top | g()) & 0xAAAAAAAAAAAAAAAAu) | 1)};
        case op::add:
        case op::sub:  // b is half a unit in a's last place
          return {make(g, field, top | g() | 2), extended::from_bits(static_cast<std::uint16_t>(field - 64), top)};
        case op::round: {  // an integer and a half
          const int fraction_bits = between(g, 1, 62);
          const std::uint64_t low = (std::uint64_t{1} << fraction_bits) - 1;
          return {make(g, bias + 63 - fraction_bits, ((top | g()) & ~low) | (low + 1) >> 1), extended{}};
        }
        case op::div:  // a quotient of two 64-bit significands is never a tie: exact quotients instead
          break;
      }
      [[fallthrough]];
    }
    case operand_class::exact: {  // exact quotients and products: short integers
      const std::uint64_t q = (g() & 0xFFFFF) | 1, d = (g() & 0xFFFFF) | 1;
      const extended divisor = extended::times_power_of_two(d, between(g, -30, 30));
      const extended quotient = extended::times_power_of_two(q, between(g, -30, 30));
      return {quotient * divisor, divisor};
    }
    case operand_class::edge:  // the edges of the range: results that overflow or underflow
      break;
  }
  const bool high = between(g, 0, 1) != 0;
  const int fa = high ? 0x7FFE - between(g, 0, 40) : 1 + between(g, 0, 40);
  int fb = bias + between(g, -40, 40);
  if (o == op::add || o == op::sub) fb = std::max(1, fa - between(g, 0, 3));
  if (o == op::mul && high) fb = bias + between(g, 0, 40);
  if (o == op::mul && !high) fb = bias - between(g, 0, 40);
  if (o == op::div) fb = high ? bias - between(g, 0, 40) : bias + between(g, 0, 40);
  return {make(g, fa, top | g()), make(g, fb, top | g())};
}

// The mixture: of 16 pairs, two of wide exponents, four moderate, two near
// 1, one with a denormal, one with a zero, two ties, one exact, three at
// the edges.
operand_class mixed(engine& g) {
  constexpr operand_class by_draw[16] = {
      operand_class::wide,     operand_class::wide,     operand_class::moderate, operand_class::moderate,
      operand_class::moderate, operand_class::moderate, operand_class::near_one, operand_class::near_one,
      operand_class::denormal, operand_class::zero,     operand_class::tie,      operand_class::tie,
      operand_class::exact,    operand_class::edge,     operand_class::edge,     operand_class::edge};
  return by_draw[between(g, 0, 15)];
}

using clock = std::chrono::steady_clock;

// Both loops alike: the operands in two arrays, the results in a third,
// walked by index; only the operation differs.
template <op O>
double ours(const extended* as, const extended* bs, extended* out, std::size_t count) {
  const auto start = clock::now();
  fp_flags flags = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if constexpr (O == op::mul) out[i] = mul(as[i], bs[i], flags);
    if constexpr (O == op::div) out[i] = div(as[i], bs[i], flags);
    if constexpr (O == op::add) out[i] = add(as[i], bs[i], flags);
    if constexpr (O == op::sub) out[i] = sub(as[i], bs[i], flags);
    if constexpr (O == op::round) out[i] = round_to_integer(as[i], flags);
  }
  asm volatile("" : : "r"(flags), "r"(out) : "memory");
  return std::chrono::duration<double, std::nano>(clock::now() - start).count() / static_cast<double>(count);
}

#if defined(__x86_64__)
template <op O>
double x87(const long double* xs, const long double* ys, long double* out, std::size_t count) {
  // Precision control 64, round to nearest, every exception masked.
  const std::uint16_t control = 0x037F;
  asm volatile("fldcw %0" : : "m"(control));
  const auto start = clock::now();
  for (std::size_t i = 0; i < count; ++i) {
    long double r;
    if constexpr (O == op::mul) asm volatile("fmul %%st(1), %%st" : "=t"(r) : "0"(xs[i]), "u"(ys[i]));
    if constexpr (O == op::div) asm volatile("fdiv %%st(1), %%st" : "=t"(r) : "0"(xs[i]), "u"(ys[i]));
    if constexpr (O == op::add) asm volatile("fadd %%st(1), %%st" : "=t"(r) : "0"(xs[i]), "u"(ys[i]));
    if constexpr (O == op::sub) asm volatile("fsub %%st(1), %%st" : "=t"(r) : "0"(xs[i]), "u"(ys[i]));
    if constexpr (O == op::round) asm volatile("frndint" : "=t"(r) : "0"(xs[i]));
    out[i] = r;
  }
  asm volatile("fnclex" : : "r"(out) : "memory");
  return std::chrono::duration<double, std::nano>(clock::now() - start).count() / static_cast<double>(count);
}
#endif

template <op O, class Classes>
figure measure(std::string name, double aim, int passes, std::size_t count, Classes classes) {
  engine g(0x5eed + static_cast<int>(O));
  std::vector<extended> as(count), bs(count), out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const pair p = draw(g, O, classes(g));
    as[i] = p.a;
    bs[i] = p.b;
  }
  figure f{std::move(name), "ns/op"};
#if defined(__x86_64__)
  std::vector<long double> xs(count), ys(count), x87_out(count);
  for (std::size_t i = 0; i < count; ++i) {
    xs[i] = testing::to_long_double(as[i]);
    ys[i] = testing::to_long_double(bs[i]);
  }
  x87<O>(xs.data(), ys.data(), x87_out.data(), count);  // warm-up
#endif
  ours<O>(as.data(), bs.data(), out.data(), count);
  for (int i = 0; i < passes; ++i) {
    f.samples.push_back(ours<O>(as.data(), bs.data(), out.data(), count));
#if defined(__x86_64__)
    f.floor.push_back(x87<O>(xs.data(), ys.data(), x87_out.data(), count));
#endif
  }
#if defined(__x86_64__)
  f.floor_name = "x87 instruction on the same pairs";
  f.kind = aim_kind::ratio;
  f.aim = aim;
#endif
  return f;
}

struct operation {
  const char* name;
  double mixture_aim;
};
constexpr operation operations[] = {{"mul", 2.1}, {"div", 2.7}, {"add", 2.9}, {"sub", 2.9}, {"round_to_integer", 1.45}};

template <op O>
void measure_operation(std::vector<figure>& figures, int passes, std::size_t count) {
  const operation& o = operations[static_cast<int>(O)];
  const std::string name = std::string("extended ") + o.name + ", ";
  figures.push_back(measure<O>(name + "mixture", o.mixture_aim, passes, count, mixed));
  // One class alone: no class far slower than the x87 on its own.
  const struct {
    const char* name;
    operand_class c;
  } classes[] = {{"zeros", operand_class::zero},
                 {"denormals", operand_class::denormal},
                 {"near one", operand_class::near_one},
                 {"wide exponents", operand_class::wide},
                 {"ties", operand_class::tie}};
  for (const auto& k : classes) {
    figures.push_back(measure<O>(name + k.name, 3.0, passes, count, [&](engine&) { return k.c; }));
  }
}

}  // namespace

std::vector<figure> extended_mixture_figures(bool quick) {
  const int passes = quick ? 5 : 21;
  const std::size_t count = 1000000;
  std::vector<figure> figures;
  measure_operation<op::mul>(figures, passes, count);
  measure_operation<op::div>(figures, passes, count);
  measure_operation<op::add>(figures, passes, count);
  measure_operation<op::sub>(figures, passes, count);
  measure_operation<op::round>(figures, passes, count);
  return figures;
}

}  // namespace zor::bench
