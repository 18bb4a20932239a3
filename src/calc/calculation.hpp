// The arithmetic of the generators with a screen, apart from the screens:
// from the stored R1 and C1 to the stored frequency and period, and the two
// result lines as the result screen shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "calc/generators.hpp"
#include "num/extended.hpp"

namespace zor {

// R1 as entered, in ohms, and C1 as entered, in microfarads, stored in their
// quantities; a value too large for Real6 ends the run at its own store.
void store_r1_ohms(const extended& entered);
void store_c1_microfarads(const extended& entered);

// Computes C1 in farads, the frequency and the period from the stored R1 and
// C1 with the record's formula and factor, storing each in its Real6
// quantity as it is formed; a fault ends the run at the operation or store
// where it arises. `g` has a screen.
void calculate(const generator_record& g);
void calculate(generator g);

// One result line in code page 866: label, value and unit.
struct result_line {
  std::array<char, 128> chars{};
  std::uint8_t size = 0;
  constexpr std::string_view view() const { return {chars.data(), size}; }
  constexpr operator std::string_view() const { return view(); }
};

// " Частота равна =", the stored frequency with 2 decimals in at least 6
// characters, "Hz".
result_line frequency_line();

// " Периуд равен =", the stored period with 4 decimals in at least 2
// characters, "секунд".
result_line period_line();

}  // namespace zor
