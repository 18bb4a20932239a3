// Values as the tests and the test vectors write them: an extended value as
// sign and biased exponent, ":", significand; a Real6 as its six bytes; both
// in upper-case hexadecimal.
#pragma once

#include <cstdio>
#include <string>

#include "num/extended.hpp"
#include "num/real6.hpp"

namespace zor::testing {

inline std::string hex(extended x) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04X:%016llX", x.sign_and_exponent(),
                static_cast<unsigned long long>(x.significand()));
  return buf;
}

inline std::string hex(const Real6& r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X%02X%02X", r.bytes[0], r.bytes[1], r.bytes[2], r.bytes[3], r.bytes[4],
                r.bytes[5]);
  return buf;
}

}  // namespace zor::testing
