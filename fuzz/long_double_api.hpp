// The number routines with their values as the processor's 80-bit
// `long double`, in which the fuzz models compute (the fuzz build is x86-64
// only): a value crosses into the extended type and back bit for bit.
#pragma once

#include <optional>
#include <string_view>

#include "entry/number_entry.hpp"
#include "num/number_conversion.hpp"
#include "num/number_display.hpp"
#include "num/real6.hpp"
#include "support/long_double_bridge.hpp"

namespace zor::fuzz::ld {

inline std::optional<long double> convert_token(std::string_view token) {
  const std::optional<extended> v = zor::convert_token(token);
  if (!v) return std::nullopt;
  return testing::to_long_double(*v);
}
inline Real6 pack_real6(long double x, fault_site where) { return zor::pack_real6(testing::to_extended(x), where); }
inline long double unpack_real6(Real6 r) { return testing::to_long_double(zor::unpack_real6(r)); }
inline fixed_text format_fixed(long double x, int width, int decimals) {
  return zor::format_fixed(testing::to_extended(x), width, decimals);
}
inline long double read_number() { return testing::to_long_double(zor::read_number()); }

}  // namespace zor::fuzz::ld
