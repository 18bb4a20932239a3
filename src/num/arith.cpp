#include "num/arith.hpp"

namespace zor {
namespace {

// Only the flags of the one operation count, and the order of the tests
// fixes which code wins.
void check_flags(fp_flags raised, fault_site where) {
  if (raised & fp::invalid) run_error(207, where);
  if (raised & fp::divide_by_zero) run_error(200, where);
  if (raised & fp::overflow) run_error(205, where);
}

}  // namespace

extended checked_mul(extended a, extended b, fault_site where) {
  fp_flags raised = 0;
  const extended r = mul(a, b, raised);
  check_flags(raised, where);
  return r;
}

extended checked_div(extended a, extended b, fault_site where) {
  fp_flags raised = 0;
  const extended r = div(a, b, raised);
  check_flags(raised, where);
  return r;
}

}  // namespace zor
