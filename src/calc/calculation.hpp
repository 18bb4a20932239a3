// The arithmetic of the five generators, apart from their screens: from the
// stored R1 and C1 to the stored frequency and period, and the two result
// lines as the result screen shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zor {

// One per record of calc/generators.hpp, in the same order.
enum class generator { nand, nor, inverter, ne555, multivibrator };

// Computes C1 in farads, the frequency and the period from `r1_ohms` and
// `c1_microfarads`, storing each in its Real6 quantity as it is formed; a
// fault ends the run at the operation or store where it arises.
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
