// The texts that the fixed screens and the calculators share.
#pragma once

#include <string_view>

#include "text/cp866.hpp"

namespace zor {

inline constexpr auto freq_label = " Частота равна ="_cp866;
inline constexpr auto period_label = " Периуд равен ="_cp866;
inline constexpr auto any_key_text = "                    Нажмите любую клавишу..."_cp866;
inline constexpr auto prompt_prefix = " Пожайлуста введите значение "_cp866;

}  // namespace zor
