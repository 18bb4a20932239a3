// Replays the number paths of the committed test vectors, made on x86-64
// from the x87 unit, on whatever processor runs the test: conversion,
// display, storage and whole calculations, bit for bit and fault for fault.
// Uses nothing of the processor's own floating point.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vector_lines.hpp"

#include "calc/formula_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/number_display.hpp"
#include "support/calculation_line.hpp"
#include "support/calculation_run.hpp"
#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

using namespace vectors;

TEST(VectorReplay, ConversionDisplayAndStorage) {
  EXPECT_GE(replay("convert",
                   [](const std::vector<std::string>& f, std::string_view line) {
                     const auto v = convert_token(f[1]);
                     EXPECT_EQ(v ? hex(*v) : "none", f[2]) << line;
                   }),
            1000);
  EXPECT_GE(replay("display",
                   [](const std::vector<std::string>& f, std::string_view line) {
                     const fixed_text t = format_fixed(value(f[1]), std::stoi(f[2]), std::stoi(f[3]));
                     EXPECT_EQ(std::string(t), f[4]) << line;
                   }),
            1000);
  static testing::scripted_terminal t;  // the console keeps pointing at it
  testing::run_scripted(t, [] {
    EXPECT_GE(replay("store",
                     [](const std::vector<std::string>& f, std::string_view line) {
                       std::string got;
                       try {
                         got = hex(pack_real6(value(f[1]), sites::store_frequency_hz));
                       } catch (const testing::run_ended& e) {
                         got = std::to_string(e.exit_code);
                         EXPECT_EQ(e.message.substr(e.message.size() - 12), "0002:0040.\r\n") << line;
                       }
                       EXPECT_EQ(got, f[2]) << line;
                     }),
              1000);
  });
}

TEST(VectorReplay, WholeCalculations) {
  const int n = replay("calc", [](const std::vector<std::string>& f, std::string_view line) {
    EXPECT_EQ(testing::program_calculation_line(static_cast<generator>(std::stoi(f[1])), f[2], f[3]), line);
  });
  EXPECT_GE(n, 500);
}

// The two cases where a quad long double went wrong.
TEST(VectorReplay, HoldsTheCasesThatAQuadGetsWrong) {
  bool ne555 = false, largest = false;
  for (std::size_t i = 0; i < vectors::line_count; ++i) {
    const std::string_view line = vectors::lines[i];
    ne555 = ne555 || line.starts_with("calc 3 \"1.10758220103979111e+04\" \"6.10344972944777990e-09\"");
    largest = largest || line == "convert \"1.18973149535723176502e4932\" none";
  }
  EXPECT_TRUE(ne555);
  EXPECT_TRUE(largest);
  const auto o = testing::run_calculation(generator::ne555, "1.10758220103979111e+04", "6.10344972944777990e-09");
  EXPECT_EQ(o.frequency_line, testing::frequency_line_of("10680359166.77"));
  EXPECT_EQ(testing::run_calculation(generator::nand, "1.18973149535723176502e4932", "1").code, 106);
}

}  // namespace
}  // namespace zor
