#include "num/real6.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "calc/formula_sites.hpp"
#include "support/long_double_bridge.hpp"
#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

std::string hex(const Real6& r) {
  std::string s;
  char buf[4];
  for (auto b : r.bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  s.pop_back();
  return s;
}

// Stores `x` in a fresh run; the bytes, or the run's end.
struct store_result {
  std::string bytes;
  int exit_code = 0;
  std::string message;
};

store_result store(extended x) {
  testing::scripted_terminal t;
  store_result r;
  const auto out = testing::run_scripted(t, [&] { r.bytes = hex(pack_real6(x, sites::store_r1_ohms)); });
  if (out.ended) {
    r.exit_code = out.ended->exit_code;
    r.message = out.ended->message;
  }
  return r;
}

// m x 2^p, exact.
constexpr extended exact(std::uint64_t m, int p, bool negative = false) {
  return extended::times_power_of_two(m, p, negative);
}

// The cases whose values are exact in binary, on every processor.
TEST(Real6, ExactValuesPackToTheirSixBytesAndBack) {
  const struct {
    extended value;
    const char* bytes;
  } cases[] = {
      {1000, "8A 00 00 00 00 7A"},
      {exact(3, -1), "81 00 00 00 00 40"},
      {exact(1, -1), "80 00 00 00 00 00"},
      {-2, "82 00 00 00 00 80"},
      {0, "00 00 00 00 00 00"},
      {-extended(0), "00 00 00 00 00 00"},
      {exact(1, -128), "01 00 00 00 00 00"},
      {exact(0xFFFFFFFFFF, 87), "FF FF FF FF FF 7F"},
      {exact((std::uint64_t{1} << 40) + 1, -40), "81 01 00 00 00 00"},
      {exact((std::uint64_t{1} << 40) + 1, -40, true), "81 01 00 00 00 80"},
      {exact((std::uint64_t{1} << 63) + (std::uint64_t{1} << 23) - 1, -63), "81 00 00 00 00 00"},
      {exact((std::uint64_t{1} << 40) + 3, -40), "81 02 00 00 00 00"},
      {exact((std::uint64_t{1} << 41) - 1, -40), "82 00 00 00 00 00"},
      {extended::from_bits(0, std::uint64_t{1} << 38), "00 00 00 00 00 00"},  // a denormal, 2^-16420
  };
  for (const auto& c : cases) {
    const auto r = store(c.value);
    EXPECT_EQ(r.exit_code, 0) << c.bytes;
    EXPECT_EQ(r.bytes, c.bytes);
  }
  for (const extended too_large : {exact(1, 127) - exact(1, 86), extended::largest(), extended::infinity(true)}) {
    EXPECT_EQ(store(too_large).exit_code, 205);
  }
  EXPECT_EQ(store(exact(1, 127) - exact(1, 86) - exact(1, 63)).bytes, "FF FF FF FF FF 7F");
  EXPECT_TRUE(unpack_real6({{0x8A, 0, 0, 0, 0, 0x7A}}).same_bits(1000));
  EXPECT_TRUE(unpack_real6({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}).same_bits(exact(0xFFFFFFFFFF, 87, true)));
  EXPECT_TRUE(unpack_real6({{0x00, 0x12, 0x34, 0x56, 0x78, 0xFF}}).same_bits(0));
}

// The values are written as the x87 unit reads the literals.
#if defined(__x86_64__)
using testing::to_extended;
using testing::to_long_double;

store_result store(long double x) { return store(to_extended(x)); }

struct pack_case {
  long double value;
  const char* bytes;
};

TEST(Real6, PacksToItsSixStoredBytes) {
  const pack_case cases[] = {
      {1000.0L, "8A 00 00 00 00 7A"},
      {1.5L, "81 00 00 00 00 40"},
      {0.5L, "80 00 00 00 00 00"},
      {-2.0L, "82 00 00 00 00 80"},
      {0.0L, "00 00 00 00 00 00"},
      {-0.0L, "00 00 00 00 00 00"},
      {-1e-40L, "00 00 00 00 00 00"},
      {2.9387358770e-39L, "00 00 00 00 00 00"},
      {2.9387358771e-39L, "01 08 00 00 00 00"},
      {0x1p-128L, "01 00 00 00 00 00"},
      // The largest stored value, and the edge of the range.
      {0x1.fffffffffep126L, "FF FF FF FF FF 7F"},
      {1.7014118346e38L, "FF FD FF FF FF 7F"},
      // The 41st bit rounds away from zero, for either sign; below it nothing.
      {1.0L + 0x1p-40L, "81 01 00 00 00 00"},
      {-(1.0L + 0x1p-40L), "81 01 00 00 00 80"},
      {1.0L + 0x1p-40L - 0x1p-63L, "81 00 00 00 00 00"},
      {1.0L + 0x1p-39L + 0x1p-40L, "81 02 00 00 00 00"},
      // The carry out of 40 bits raises the power of two.
      {2.0L - 0x1p-40L, "82 00 00 00 00 00"},
      // An extended denormal is below the range.
      {0x1p-16440L, "00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    const auto r = store(c.value);
    EXPECT_EQ(r.exit_code, 0) << static_cast<double>(c.value);
    EXPECT_EQ(r.bytes, c.bytes) << static_cast<double>(c.value);
  }
}

TEST(Real6, TooLargeEndsTheRunWith205AtTheStore) {
  const long double too_large[] = {1.70141183461e38L, -1.70141183461e38L, 0x1p127L - 0x1p86L, 1e4932L, HUGE_VALL};
  for (long double x : too_large) {
    const auto r = store(x);
    EXPECT_EQ(r.exit_code, 205) << static_cast<double>(x);
    EXPECT_EQ(r.message, "Ошибка выполнения 205 по адресу 0002:0010.\r\n");
  }
  // Just below the rounding threshold it still fits.
  EXPECT_EQ(store(0x1p127L - 0x1p86L - 0x1p63L).bytes, "FF FF FF FF FF 7F");
}

TEST(Real6, UnpacksExactly) {
  EXPECT_EQ(to_long_double(unpack_real6({{0x8A, 0, 0, 0, 0, 0x7A}})), 1000.0L);
  EXPECT_EQ(to_long_double(unpack_real6({{0x82, 0, 0, 0, 0, 0x80}})), -2.0L);
  EXPECT_EQ(to_long_double(unpack_real6({{0x01, 0, 0, 0, 0, 0}})), 0x1p-128L);
  EXPECT_EQ(to_long_double(unpack_real6({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})), -0x1.fffffffffep126L);
  // Byte 0 of zero means zero whatever the rest holds, and never -0.
  const long double z = to_long_double(unpack_real6({{0x00, 0x12, 0x34, 0x56, 0x78, 0xFF}}));
  EXPECT_EQ(z, 0.0L);
  EXPECT_FALSE(std::signbit(z));
}

TEST(Real6, RoundTripKeepsFortyBits) {
  testing::scripted_terminal t;
  testing::run_scripted(t, [] {
    const long double values[] = {5.2L, -4.7e-3L, 1e-38L, 1.7e38L, 0.0019230769L, 99.995L};
    for (long double x : values) {
      const long double y = to_long_double(unpack_real6(pack_real6(to_extended(x), sites::store_r1_ohms)));
      EXPECT_LE(std::fabs(y - x), std::fabs(x) * 0x1p-40L) << static_cast<double>(x);
      EXPECT_EQ(pack_real6(to_extended(y), sites::store_r1_ohms), pack_real6(to_extended(x), sites::store_r1_ohms));
    }
  });
}
#endif

}  // namespace
}  // namespace zor
