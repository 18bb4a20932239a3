// The program's number paths as they were computed on the x87 unit through
// `long double`: the reference that the extended type's paths must equal bit
// for bit. Faults are returned, not raised. x86-64 only.
#pragma once

#if defined(__x86_64__)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/calculation.hpp"
#include "end/end_of_run.hpp"
#include "num/real6.hpp"

namespace zor::x87ref {

long double scale_pow10(long double v, std::int16_t k);
std::optional<long double> convert_token(std::string_view token);
std::string format_fixed(long double x, int width, int decimals);
// Nothing for a value too large to store (205).
std::optional<Real6> pack_real6(long double x);
long double unpack_real6(Real6 r);

// A whole calculation from the typed R1 and C1: the five quantities, the
// two result texts (the value as `format_fixed` gives it), or the fault
// that ends it.
struct calculation {
  Real6 r1_ohms, c1_microfarads, c1_farads, frequency_hz, period_s;
  std::string frequency_text, period_text;
  int code = 0;  // 0 when the calculation ends normally
  fault_site site{};
};
calculation calculate(generator g, std::string_view r1_token, std::string_view c1_token);

}  // namespace zor::x87ref

#endif
