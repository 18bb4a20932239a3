// The extended type against the x87 unit on a mixture of a million operand
// pairs per operation: wide and moderate exponents, values near 1,
// denormals, zeros, ties at the 64th bit, exact quotients and the edges of
// the range. Both walk the same pairs in the same order and store every
// result; the passes alternate, and each pass is one sample.
#include "extended_mixture.hpp"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "num/extended.hpp"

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

// One pair of the mixture; `o` shapes the ties and the exact results.
pair draw(engine& g, op o) {
  const int bias = extended::bias;
  switch (between(g, 0, 15)) {
    case 0:
    case 1:  // wide exponents
      return {make(g, between(g, 1, 0x7FFE), top | g()), make(g, between(g, 1, 0x7FFE), top | g())};
    case 2:
    case 3:
    case 4:
    case 5:  // moderate exponents
      return {make(g, bias + between(g, -70, 70), top | g()), make(g, bias + between(g, -70, 70), top | g())};
    case 6:
    case 7: {  // near 1: just above 1 or just below it
      const auto near_one = [&] {
        return between(g, 0, 1) != 0 ? make(g, bias, top | (g() >> between(g, 20, 63)))
                                     : make(g, bias - 1, ~std::uint64_t{0} - (g() >> between(g, 20, 63)));
      };
      return {near_one(), near_one()};
    }
    case 8:  // a denormal among the operands
      return {make(g, 0, g() >> between(g, 1, 63)), make(g, bias + between(g, -70, 70), top | g())};
    case 9:  // a zero among the operands
      return between(g, 0, 1) != 0 ? pair{make(g, 0, 0), make(g, bias + between(g, -70, 70), top | g())}
                                   : pair{make(g, bias + between(g, -70, 70), top | g()), make(g, 0, 0)};
    case 10:
    case 11: {  // ties at the 64th bit
      const int field = bias + between(g, -70, 70);
      switch (o) {
        case op::mul:  // 1.5 times an odd significand below 4/3 x 2^63
          return {make(g, field, 0xC000000000000000u),
                  make(g, bias + between(g, -70, 70), ((top | g()) & 0xAAAAAAAAAAAAAAAAu) | 1)};
        case op::add:
        case op::sub:  // b is half a unit in a's last place
          return {make(g, field, top | g() | 2), extended::from_bits(static_cast<std::uint16_t>(field - 64), top)};
        case op::round:  // an integer and a half
        {
          const int fraction_bits = between(g, 1, 62);
          const std::uint64_t low = (std::uint64_t{1} << fraction_bits) - 1;
          return {make(g, bias + 63 - fraction_bits, ((top | g()) & ~low) | (low + 1) >> 1), extended{}};
        }
        case op::div:  // exact quotients instead
          break;
      }
      [[fallthrough]];
    }
    case 12: {  // exact quotients and products: short integers
      const std::uint64_t q = (g() & 0xFFFFF) | 1, d = (g() & 0xFFFFF) | 1;
      const extended divisor = extended::times_power_of_two(d, between(g, -30, 30));
      const extended quotient = extended::times_power_of_two(q, between(g, -30, 30));
      return {quotient * divisor, divisor};
    }
    default: {  // the edges of the range: results that overflow or underflow
      const bool high = between(g, 0, 1) != 0;
      const int fa = high ? 0x7FFE - between(g, 0, 40) : 1 + between(g, 0, 40);
      int fb = bias + between(g, -40, 40);
      if (o == op::add || o == op::sub) fb = fa - between(g, 0, 3);
      if (o == op::mul && high) fb = bias + between(g, 0, 40);
      if (o == op::mul && !high) fb = bias - between(g, 0, 40);
      if (o == op::div) fb = high ? bias - between(g, 0, 40) : bias + between(g, 0, 40);
      return {make(g, fa, top | g()), make(g, fb, top | g())};
    }
  }
}

#if defined(__x86_64__)
long double to_x87(extended x) {
  long double r = 0;
  const std::uint64_t m = x.significand();
  const std::uint16_t se = x.sign_and_exponent();
  std::memcpy(&r, &m, sizeof m);
  std::memcpy(reinterpret_cast<char*>(&r) + 8, &se, sizeof se);
  return r;
}

#endif

using clock = std::chrono::steady_clock;

// The operands in two arrays, as the x87's are: the same bytes read.
template <op O>
double ours(const std::vector<extended>& as, const std::vector<extended>& bs, std::vector<extended>& out) {
  const auto start = clock::now();
  fp_flags flags = 0;
  for (std::size_t i = 0; i < as.size(); ++i) {
    if constexpr (O == op::mul) out[i] = mul(as[i], bs[i], flags);
    if constexpr (O == op::div) out[i] = div(as[i], bs[i], flags);
    if constexpr (O == op::add) out[i] = add(as[i], bs[i], flags);
    if constexpr (O == op::sub) out[i] = sub(as[i], bs[i], flags);
    if constexpr (O == op::round) out[i] = round_to_integer(as[i], flags);
  }
  asm volatile("" : : "r"(flags), "r"(out.data()) : "memory");
  return std::chrono::duration<double, std::nano>(clock::now() - start).count() / static_cast<double>(as.size());
}

#if defined(__x86_64__)
template <op O>
double x87(const std::vector<long double>& xs, const std::vector<long double>& ys, std::vector<long double>& out) {
  // Precision control 64, round to nearest, every exception masked.
  const std::uint16_t control = 0x037F;
  asm volatile("fldcw %0" : : "m"(control));
  const auto start = clock::now();
  for (std::size_t i = 0; i < xs.size(); ++i) {
    long double r;
    if constexpr (O == op::mul) asm volatile("fmul %%st(1), %%st" : "=t"(r) : "0"(xs[i]), "u"(ys[i]));
    if constexpr (O == op::div) asm volatile("fdiv %%st(1), %%st" : "=t"(r) : "0"(xs[i]), "u"(ys[i]));
    if constexpr (O == op::add) asm volatile("fadd %%st(1), %%st" : "=t"(r) : "0"(xs[i]), "u"(ys[i]));
    if constexpr (O == op::sub) asm volatile("fsub %%st(1), %%st" : "=t"(r) : "0"(xs[i]), "u"(ys[i]));
    if constexpr (O == op::round) asm volatile("frndint" : "=t"(r) : "0"(xs[i]));
    out[i] = r;
  }
  asm volatile("fnclex" : : "r"(out.data()) : "memory");
  return std::chrono::duration<double, std::nano>(clock::now() - start).count() / static_cast<double>(xs.size());
}
#endif

template <op O>
figure measure(const char* name, double aim, int passes, std::size_t count) {
  engine g(0x5eed + static_cast<int>(O));
  std::vector<extended> as(count), bs(count), out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const pair p = draw(g, O);
    as[i] = p.a;
    bs[i] = p.b;
  }
  figure f{std::string("extended ") + name + ", mixture", "ns/op"};
#if defined(__x86_64__)
  std::vector<long double> xs(count), ys(count), x87_out(count);
  for (std::size_t i = 0; i < count; ++i) {
    xs[i] = to_x87(as[i]);
    ys[i] = to_x87(bs[i]);
  }
  x87<O>(xs, ys, x87_out);  // warm-up
#endif
  ours<O>(as, bs, out);
  for (int i = 0; i < passes; ++i) {
    f.samples.push_back(ours<O>(as, bs, out));
#if defined(__x86_64__)
    f.floor.push_back(x87<O>(xs, ys, x87_out));
#endif
  }
#if defined(__x86_64__)
  f.floor_name = "x87 instruction on the same pairs";
  f.kind = aim_kind::ratio;
  f.aim = aim;
#endif
  return f;
}

}  // namespace

std::vector<figure> extended_mixture_figures(bool quick) {
  const int passes = quick ? 5 : 21;
  const std::size_t count = 1000000;
  return {measure<op::mul>("mul", 2.1, passes, count), measure<op::div>("div", 2.7, passes, count),
          measure<op::add>("add", 2.9, passes, count), measure<op::sub>("sub", 2.9, passes, count),
          measure<op::round>("round_to_integer", 1.45, passes, count)};
}

}  // namespace zor::bench
