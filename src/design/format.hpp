// How the designer writes its numbers: for a person, with 4 significant
// digits and an SI prefix in the user's language and encoding; for a
// program, as the shortest JSON number that reads back as the same binary64.
#pragma once

#include <string>
#include <string_view>

#include "design/values.hpp"
#include "text/encoding.hpp"
#include "text/language.hpp"

namespace zor::design {

enum class unit { ohm, farad, hertz, second };

struct style {
  language lang = language::english;
  encoding enc = encoding::utf8;
};

// 1.106 kHz, 903.8 µs; 1,106 кГц, 903,8 мкс.
std::string rounded_value(double v, unit u, const style& s);
// A part's exact value: 4.7 kΩ, 100 nF; 4,7 кОм, 100 нФ.
std::string exact_value(const decimal& d, unit u, const style& s);
// An exact number without a unit, in the language's notation: 0,5.
std::string exact_number(const decimal& d, const style& s);
// A fraction in per cent, 4 significant digits: "60.00 %"; with `sign`, a
// plus or minus in front: "+1.961 %".
std::string percent(double fraction, bool sign, const style& s);

// The shortest text that reads back as v.
std::string json_number(double v);
// A JSON string of UTF-8 text.
std::string json_string(std::string_view utf8);

}  // namespace zor::design
