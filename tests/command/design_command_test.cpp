// The designer from the command line: its forms, its streams and exit codes,
// its language and encoding from the locale, and its frequencies against
// the batch calculation of the same program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "calc/generators.hpp"
#include "num/extended.hpp"
#include "num/number_display.hpp"
#include "run_program.hpp"
#include "russian_locales.hpp"
#include "text/cp866.hpp"

namespace zor::testing {
namespace {

// A positive binary64 value, exactly.
extended widened(double v) {
  int power = 0;
  const double m = std::frexp(v, &power);
  return extended::times_power_of_two(static_cast<std::uint64_t>(std::ldexp(m, 53)), power - 53);
}

// A value in ohms or farads as a person types it at a prompt; the designer's
// parts are series values, whose shortest text is exact.
std::string typed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

TEST(DesignCommand, EveryCandidateAsCalcShowsIt) {
  for (const generator_record& g : generators) {
    const std::string kind(g.name);
    const program_run design = run_program({"--design", kind, "--freq", "3.3k", "--count", "4", "--json"});
    ASSERT_EQ(design.exit_code, 0) << design.err;
    const auto j = nlohmann::json::parse(design.out);
    ASSERT_EQ(j["candidates"].size(), 4u);
    for (const auto& k : j["candidates"]) {
      const double r1 = k["r1_ohms"], c1 = k["c1_farads"];
      const program_run calc = run_program({"--calc", kind, typed(r1), typed(c1 * 1e6)});
      ASSERT_EQ(calc.exit_code, 0) << calc.out;
      const std::string frequency = std::string(format_fixed(widened(k["frequency_hz"]), 6, 2).view());
      const std::string period = std::string(format_fixed(widened(k["period_s"]), 2, 4).view());
      EXPECT_EQ(calc.out, " Частота равна =" + frequency + "Hz\n Периуд равен =" + period + "секунд\n")
          << kind << " " << typed(r1) << " " << typed(c1 * 1e6);
    }
  }
}

TEST(DesignCommand, FormsOfTheOption) {
  const program_run long_form = run_program({"--design", "nand", "--r1", "4k7", "--c1", "100n"});
  EXPECT_EQ(long_form.exit_code, 0);
  EXPECT_TRUE(long_form.out.starts_with("nand: RC generator on two-input NAND gates\n")) << long_form.out;
  EXPECT_EQ(long_form.err, "");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-d", "nand", "--r1", "4k7", "--c1", "100n"},
                                               {"--design=nand", "--r1", "4k7", "--c1", "100n"},
                                               {"-dnand", "--r1=4k7", "--c1=100n"},
                                               {"--desig", "nand", "--r1", "4k7", "--c1", "100n"},
                                               {"--d=nand", "--r1", "4k7", "--c1", "100n"}}) {
    EXPECT_EQ(run_program(args).out, long_form.out) << args[0];
  }
  // Anywhere but first it is named as such, as --calc's start is taken.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--calc", "nand", "1000", "1", "--design"}, {"--ca=nand", "--desig=nand"}}) {
    const program_run late = run_program(args);
    EXPECT_EQ(late.exit_code, 2);
    EXPECT_EQ(late.err, "zor: --design goes first: zor --design KIND [OPTIONS]; see 'zor --help'\n") << args[0];
  }
  const program_run help = run_program({"--help"});
  EXPECT_NE(help.out.find("  or:  zor --design KIND [OPTIONS]\n"), std::string::npos);
  EXPECT_NE(help.out.find("\nDesigning a generator:\n"), std::string::npos);
}

TEST(DesignCommand, UsageErrorOnStandardErrorOnly) {
  const program_run run = run_program({"--design", "nand", "--r1", "100nF", "--c1", "1n"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zor: --r1 '100nF': a capacitance, not a resistance; see 'zor --design --help'\n");
  // Under --json the error is a JSON object on standard output as well.
  const program_run json = run_program({"--design", "nand", "--json", "--r1", "100nF", "--c1", "1n"});
  EXPECT_EQ(json.exit_code, 2);
  EXPECT_EQ(nlohmann::json::parse(json.out)["option"], "r1");
  EXPECT_EQ(json.err, run.err);
  const program_run missing = run_program({"-d"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_TRUE(missing.err.starts_with("zor: --design needs KIND")) << missing.err;
}

TEST(DesignCommand, OutputThatCannotBeWritten) {
  run_options to_full;
  to_full.stdout_path = "/dev/full";
  const program_run run = run_program({"--design", "nand", "--freq", "1k"}, {{"LANG", "C.UTF-8"}}, to_full);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.err.starts_with("zor: cannot write the output: ")) << run.err;
}

class DesignLocales : public russian_locales {};

TEST_F(DesignLocales, RussianInUtf8AndInCodePage866) {
  const program_run utf8 = run_program({"--design", "nand", "--r1", "4,7 кОм", "--c1", "0,1 мкФ"}, in("ru_RU.UTF-8"));
  EXPECT_EQ(utf8.exit_code, 0) << utf8.err;
  EXPECT_NE(utf8.out.find("\nчастота  1,106 кГц  878,1 Гц   1,456 кГц\n"), std::string::npos) << utf8.out;

  // The arguments come as the locale's bytes, and so does the output.
  const program_run cp =
      run_program({"--design", "nand", "--r1", std::string("4,7 кОм"_cp866), "--c1", std::string("0,1 мкФ"_cp866)},
                  in("ru_RU.IBM866"));
  EXPECT_EQ(cp.exit_code, 0) << cp.err;
  EXPECT_NE(cp.out.find(std::string("\nчастота  1,106 кГц  878,1 Гц   1,456 кГц\n"_cp866)), std::string::npos)
      << cp.out;
  EXPECT_EQ(cp.out.find("частота"), std::string::npos) << "no UTF-8";

  const program_run error = run_program({"--design", "nand", "--r1", "0", "--c1", "1n"}, in("ru_RU.IBM866"));
  EXPECT_EQ(error.exit_code, 2);
  EXPECT_EQ(error.err, std::string("zor: --r1 '0': не может быть нулём; справка: zor --design --help\n"_cp866));
}

}  // namespace
}  // namespace zor::testing
