#include "calc/calculation.hpp"

#include "calc/formula_constants.hpp"
#include "calc/formula_sites.hpp"
#include "calc/generators.hpp"
#include "calc/quantities.hpp"
#include "calc/shared_texts.hpp"
#include "num/arith.hpp"
#include "num/fault_sites.hpp"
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

void frequency_then_period(const extended& factor, const extended& r_times_c) {
  frequency_hz = pack_real6(checked_div(factor, r_times_c, sites::divide_factor_by_product), sites::store_frequency_hz);
  period_s =
      pack_real6(checked_div(1, unpack_real6(frequency_hz), sites::divide_one_by_frequency), sites::store_period_s);
}

void period_then_frequency(const extended& factor, const extended& r_times_c) {
  const extended doubled = checked_mul(r_times_c, 2, sites::double_product);
  period_s = pack_real6(checked_mul(doubled, factor, sites::scale_by_0693), sites::store_period_s);
  frequency_hz =
      pack_real6(checked_div(1, unpack_real6(period_s), sites::divide_one_by_period), sites::store_frequency_hz);
}

void calculate(generator g) {
  c1_farads = pack_real6(checked_mul(unpack_real6(c1_microfarads), constants::microfarad, sites::scale_microfarads),
                         sites::store_c1_farads);
  const extended r_times_c = checked_mul(unpack_real6(r1_ohms), unpack_real6(c1_farads), sites::product_r1_c1);
  const generator_record& record = record_of(g);
  record.formula->compute(record.factor, r_times_c);
}

result_line frequency_line() { return compose(freq_label, format_fixed(unpack_real6(frequency_hz), 6, 2), hz); }

result_line period_line() { return compose(period_label, format_fixed(unpack_real6(period_s), 2, 4), seconds); }

}  // namespace zor
