// Random typed words for the conversion: mostly numbers of the entry syntax
// (digit strings short and long, with and without a point, decimal and "$"
// hexadecimal exponents, often near the edges of the extended and the Real6
// range), some near misses that are not numbers.
#pragma once

#include <random>
#include <string>

namespace zor::tokens {

using engine = std::mt19937_64;

inline int between(engine& g, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }

inline std::string digits(engine& g, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + between(g, 0, 9));
  return s;
}

// A decimal exponent: small, near the Real6 range, near the extended range.
inline int exponent(engine& g) {
  switch (between(g, 0, 4)) {
    case 0:
      return between(g, -12, 12);
    case 1:
      return between(g, -45, 45);
    case 2:
      return (between(g, 0, 1) != 0 ? 1 : -1) * between(g, 4900, 4998);
    case 3:
      return between(g, -4998, 4998);
    default:
      return between(g, -30, 30);
  }
}

inline std::string number(engine& g) {
  std::string t;
  switch (between(g, 0, 3)) {
    case 0:
      t += '-';
      break;
    case 1:
      t += '+';
      break;
    default:
      break;
  }
  // Digit counts up to 64 cross the 2^63 limit of exact integer steps.
  const int shape = between(g, 0, 9);
  const int n = shape < 6 ? between(g, 1, 12) : shape < 9 ? between(g, 13, 25) : between(g, 26, 60);
  std::string d = digits(g, n);
  if (between(g, 0, 3) == 0) d.insert(0, std::string(static_cast<std::size_t>(between(g, 1, 20)), '0'));
  if (between(g, 0, 2) != 0) d.insert(static_cast<std::size_t>(between(g, 0, static_cast<int>(d.size()))), ".");
  t += d;
  if (t == "." || t == "-." || t == "+.") return t;
  switch (between(g, 0, 5)) {
    case 0:
    case 1:
      break;
    case 2: {  // a hexadecimal exponent, read as 32 bits
      const unsigned v = static_cast<unsigned>(between(g, 0, 40));
      const bool wrap = between(g, 0, 3) == 0;
      char buf[16];
      std::snprintf(buf, sizeof buf, "%X", wrap ? 0u - v : v);
      t += between(g, 0, 1) != 0 ? "e$" : "E-$";
      t += buf;
      break;
    }
    default: {
      const int e = exponent(g);
      t += between(g, 0, 1) != 0 ? 'e' : 'E';
      if (e >= 0 && between(g, 0, 1) != 0) t += '+';
      t += std::to_string(e);
      break;
    }
  }
  if (t.size() > 64) t.resize(64);
  return t;
}

// A near miss: a number with one byte changed, added or cut.
inline std::string near_miss(engine& g) {
  std::string t = number(g);
  static const char others[] = "+-.eE$,xA \x8e";
  const auto at = static_cast<std::size_t>(between(g, 0, static_cast<int>(t.size())));
  const char c = others[between(g, 0, static_cast<int>(sizeof others) - 2)];
  switch (between(g, 0, 2)) {
    case 0:
      t.insert(at, 1, c);
      break;
    case 1:
      if (at < t.size()) t[at] = c;
      break;
    default:
      t.resize(at);
      break;
  }
  return t;
}

inline std::string any(engine& g) { return between(g, 0, 4) == 0 ? near_miss(g) : number(g); }

// R1 (ohms) or C1 (microfarads) as a user types them, or now and then any
// word the conversion takes.
inline std::string typed_value(engine& g, bool resistor) {
  if (between(g, 0, 3) == 0) return any(g);
  const int e = resistor ? between(g, 0, 7) : between(g, -7, 4);
  return digits(g, between(g, 1, 4)) + "." + digits(g, between(g, 0, 18)) + "e" + std::to_string(e);
}

}  // namespace zor::tokens
