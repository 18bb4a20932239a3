#include "num/number_display.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/formula_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/real6.hpp"
#include "support/long_double_api.hpp"
#include "support/scripted_terminal.hpp"

namespace zor {
namespace {

// The value a typed entry is held as.
extended stored(const char* typed) {
  const auto v = convert_token(typed);
  EXPECT_TRUE(v) << typed;
  return unpack_real6(pack_real6(v.value_or(0), sites::store_r1_ohms));
}

struct display_case {
  const char* typed;
  int width;
  int decimals;
  const char* text;
};

const display_case display_cases[] = {
    {"520", 6, 2, "520.00"},
    {"52", 6, 2, " 52.00"},
    {"5.2", 6, 2, "  5.20"},
    {"0", 6, 2, "  0.00"},
    {"-520", 6, 2, "-520.00"},
    {"-5.2", 6, 2, " -5.20"},
    {"0.125", 6, 2, "  0.13"},
    {"0.375", 6, 2, "  0.38"},
    {"-0.125", 6, 2, " -0.13"},
    {"-0.001", 6, 2, " -0.00"},
    {"0.996", 6, 2, "  1.00"},
    {"9.996", 6, 2, " 10.00"},
    {"12345.678", 6, 2, "12345.68"},
    {"520000", 6, 2, "520000.00"},
    {"99.995", 6, 2, " 99.99"},
    {"1.5e20", 6, 2, "149999999999922930000.00"},
    {"1e36", 6, 2, "999999999999966543000000000000000000.00"},
    {"1.7e38", 6, 2, " 1.70000000000001566E+0038"},
    {"-1e37", 6, 2, "-9.99999999999724758E+0036"},
    {"0.0019230769", 2, 4, "0.0019"},
    {"123.456", 2, 4, "123.4560"},
    {"0.00015", 2, 4, "0.0002"},
    {"0.00005", 2, 4, "0.0000"},
    {"0.000019", 2, 4, "0.0000"},
    {"2.5", 6, 0, "     3"},
    {"-0.5", 6, 0, "    -1"},
    // Rounding that carries into a new leading digit, or has no digit to go to.
    {"999.996", 2, 2, "1000.00"},
    {"0.6", 0, 0, "1"},
    {"0.4", 0, 0, "0"},
    {"0.004", 0, 2, "0.00"},
    {"0.005", 0, 2, "0.01"},
    {"-0.0004", 0, 2, "-0.00"},
    // Many decimals: at most 18 count, and zeros past the digit string.
    {"0.00048828125", 0, 18, "0.000488281250000000"},
    {"0.000123", 0, 18, "0.000123000000000095"},
    {"1.5", 0, 25, "1.500000000000000000"},
    {"3", 0, 18, "3.000000000000000000"},
    {"1e-30", 0, 4, "0.0000"},
    {"2.9387358771e-39", 0, 18, "0.000000000000000000"},
    // The largest Real6.
    {"1.701411834603e38", 0, 0, " 1.70141183460314489E+0038"},
    // A width beyond the text pads; a shorter one never cuts.
    {"7", 10, 1, "       7.0"},
    {"-123456", 3, 0, "-123456"},
};

TEST(NumberDisplay, RendersStoredValues) {
  testing::scripted_terminal t;
  testing::run_scripted(t, [] {
    for (const auto& c : display_cases) {
      EXPECT_EQ(std::string(format_fixed(stored(c.typed), c.width, c.decimals)), c.text)
          << c.typed << " w=" << c.width << " d=" << c.decimals;
    }
  });
}

// Values written as the x87 unit reads the literals.
#if defined(__x86_64__)
using testing::ld::format_fixed;

TEST(NumberDisplay, FrequencyAndPeriodFieldWidths) {
  // Two blanks before 0.00 to 9.99, one before 10.00 to 99.99, none from
  // 100.00 up; the period's text is never shorter than six characters.
  const long double step = 0.001L;
  for (long double x = 0; x < 150; x += 0.37L) {
    const std::string f(format_fixed(x, 6, 2));
    const std::size_t blanks = f.find_first_not_of(' ');
    const std::size_t want = x < 9.995L ? 2 : x < 99.995L ? 1 : 0;
    EXPECT_EQ(blanks, want) << f;
    EXPECT_GE(std::string(format_fixed(x * step, 2, 4)).size(), 6u);
  }
}

TEST(NumberDisplay, ExtremeExtendedValuesStayWellFormed) {
  // Beyond the Real6 range the same steps still give a full text.
  EXPECT_EQ(std::string(format_fixed(1e4000L, 0, 2)).substr(0, 3), " 1.");
  EXPECT_EQ(std::string(format_fixed(1e4000L, 0, 2)).substr(20), "E+4000");
  EXPECT_EQ(std::string(format_fixed(0x1p-16445L, 0, 2)), "0.00");
  EXPECT_EQ(std::string(format_fixed(-1e-4000L, 0, 3)), "-0.000");
  EXPECT_EQ(std::string(format_fixed(-HUGE_VALL, 0, 2)), "-1.18973149535723176E+4932");
  EXPECT_EQ(format_fixed(1, 255, 0).size, 255);
  EXPECT_EQ(format_fixed(1, 300, 0).size, 255);
}
#endif

}  // namespace
}  // namespace zor
