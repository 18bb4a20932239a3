// Test-only: the number routines with their values as the processor's
// `long double`, for the fuzz models, which compute in it, and for tests
// that write their values as long double literals. On x86-64 a value
// crosses into the extended type and back bit for bit (see
// long_double_bridge.hpp for other processors).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "entry/number_entry.hpp"
#include "num/number_conversion.hpp"
#include "num/number_display.hpp"
#include "num/pow10.hpp"
#include "num/real6.hpp"
#include "support/long_double_bridge.hpp"

namespace zor::testing::ld {

inline std::optional<long double> convert_token(std::string_view token) {
  const std::optional<extended> v = zor::convert_token(token);
  if (!v) return std::nullopt;
  return testing::to_long_double(*v);
}
inline long double scale_pow10(long double v, std::int16_t k) {
  return testing::to_long_double(zor::scale_pow10(testing::to_extended(v), k));
}
inline Real6 pack_real6(long double x, fault_site where) { return zor::pack_real6(testing::to_extended(x), where); }
inline long double unpack_real6(Real6 r) { return testing::to_long_double(zor::unpack_real6(r)); }
inline fixed_text format_fixed(long double x, int width, int decimals) {
  return zor::format_fixed(testing::to_extended(x), width, decimals);
}
inline long double read_number() { return testing::to_long_double(zor::read_number()); }

}  // namespace zor::testing::ld
