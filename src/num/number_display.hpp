// Number display: a value as fixed-point text with a count of decimals,
// right-aligned in a minimum width, or in exponent form from 10^36 up.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "num/extended.hpp"

namespace zor {

// Only the first `size` characters are the text: the rest is left as it
// happens to be, so that no call pays for clearing it.
struct fixed_text {
  std::array<char, 255> chars;
  std::uint8_t size = 0;
  constexpr std::string_view view() const { return {chars.data(), size}; }
  constexpr operator std::string_view() const { return view(); }
};

// The text of `x` with `decimals` decimals (at most 18 count), padded with
// blanks in front to `width` characters (at most 255).
fixed_text format_fixed(extended x, int width, int decimals);

}  // namespace zor
