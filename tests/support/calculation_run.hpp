// One whole calculation from the typed R1 and C1 words, as a calculator does
// it: each word converted as number entry converts it (106 for one that is
// not a number), stored, then the generator's arithmetic and its two result
// lines. The run's end is caught and reported with its code and location.
// Needs zor_calc.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/calculation.hpp"
#include "calc/quantities.hpp"
#include "calc/shared_texts.hpp"
#include "end/end_of_run.hpp"
#include "num/fault_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/real6.hpp"
#include "support/scripted_terminal.hpp"

namespace zor::testing {

struct calculation_outcome {
  // r1_ohms, c1_microfarads, c1_farads, frequency_hz, period_s as they were
  // left, each zero until stored.
  std::array<Real6, 5> stored{};
  std::string frequency_line, period_line;  // code page 866
  int code = 0;                             // the run's exit code, 0 when it went on
  std::string site;                         // "SSSS:OOOO" of the fault
};

inline calculation_outcome run_calculation(generator g, std::string_view r1, std::string_view c1) {
  static scripted_terminal t;  // the console keeps pointing at it
  calculation_outcome o;
  r1_ohms = c1_microfarads = c1_farads = frequency_hz = period_s = Real6{};
  const outcome out = run_scripted(t, [&] {
    const auto entered = [](std::string_view word) {
      const auto v = convert_token(word);
      if (!v) run_error(106, sites::read_number);
      return *v;
    };
    store_r1_ohms(entered(r1));
    store_c1_microfarads(entered(c1));
    calculate(g);
    o.frequency_line = std::string(frequency_line());
    o.period_line = std::string(period_line());
  });
  o.stored = {r1_ohms, c1_microfarads, c1_farads, frequency_hz, period_s};
  if (out.ended) {
    o.code = out.ended->exit_code;
    // "... по адресу SSSS:OOOO.\r\n"
    const std::string& m = out.ended->message;
    if (m.size() >= 12) o.site = m.substr(m.size() - 12, 9);
  }
  return o;
}

inline std::string result_line_of(std::string_view label, std::string_view value, std::string_view unit) {
  return std::string(label) + std::string(value) + std::string(unit);
}
inline std::string frequency_line_of(std::string_view value) { return result_line_of(freq_label, value, "Hz"); }
inline std::string period_line_of(std::string_view value) {
  return result_line_of(period_label, value, "секунд"_cp866);
}

}  // namespace zor::testing
