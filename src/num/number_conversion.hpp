// The conversion of a typed word into a number: an optional sign, decimal
// digits with an optional point, an optional decimal or "$" hexadecimal
// exponent.
#pragma once

#include <optional>
#include <string_view>

#include "num/extended.hpp"

namespace zor {

// The token's value, or nothing when the token is not a number or its value
// overflows the extended range.
std::optional<extended> convert_token(std::string_view token);

}  // namespace zor
