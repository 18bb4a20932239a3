#include "calc/calculation.hpp"

#include "calc/formula_constants.hpp"
#include "calc/formula_sites.hpp"
#include "calc/generators.hpp"
#include "calc/quantities.hpp"
#include "calc/shared_texts.hpp"
#include "num/arith.hpp"
#include "num/number_display.hpp"
#include "num/real6.hpp"
#include "text/cp866.hpp"

namespace zor {

Real6 r1_ohms;
Real6 c1_microfarads;
Real6 c1_farads;
Real6 frequency_hz;
Real6 period_s;

namespace {

constexpr auto hz = "Hz"_cp866;
constexpr auto seconds = "секунд"_cp866;

result_line compose(std::string_view label, std::string_view value, std::string_view unit) {
  result_line line;
  for (std::string_view part : {label, value, unit}) {
    for (char c : part) line.chars[line.size++] = c;
  }
  return line;
}

}  // namespace

void store_r1_ohms(const extended& entered) { r1_ohms = pack_real6(entered, sites::store_r1_ohms); }

void store_c1_microfarads(const extended& entered) {
  c1_microfarads = pack_real6(entered, sites::store_c1_microfarads);
}

void calculate(const generator_record& g) {
  c1_farads = pack_real6(checked_mul(unpack_real6(c1_microfarads), constants::microfarad, sites::scale_microfarads),
                         sites::store_c1_farads);
  const extended r_times_c = checked_mul(unpack_real6(r1_ohms), unpack_real6(c1_farads), sites::product_r1_c1);
  g.formula->compute(g.factor, r_times_c);
}

void calculate(generator g) { calculate(record_of(g)); }

result_line frequency_line() { return compose(freq_label, format_fixed(unpack_real6(frequency_hz), 6, 2), hz); }

result_line period_line() { return compose(period_label, format_fixed(unpack_real6(period_s), 2, 4), seconds); }

}  // namespace zor
