// The netlists and what the designer adds for them: the circuits' elements
// and analysis, the measurement of a sampled wave, and the options' errors.
// ngspice itself runs the netlists in simulation_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "design/format.hpp"
#include "design/netlist.hpp"
#include "design/netlist_request.hpp"
#include "design/simulation.hpp"

namespace zor::design {
namespace {

parts parts_of(const char* r1, const char* r2, const char* c1) {
  const auto value = [](const char* text, quantity q) { return std::get<decimal>(parse_value(text, q)); };
  return {value(r1, quantity::resistance), value(r2, quantity::resistance), value(c1, quantity::capacitance)};
}

bool has_line(const std::string& text, const std::string& line) {
  return text.starts_with(line + "\n") || text.find("\n" + line + "\n") != std::string::npos;
}

TEST(Netlist, EachCircuitAsItsScreenDrawsIt) {
  struct expected {
    const char* kind;
    std::vector<std::string> lines;
  };
  const std::vector<expected> cases = {
      {"nand",
       {"vu u 0 5", "x_gate1 gate1_in gate1_in gate2_in u 0 cd4011b_gate",
        "x_gate2 gate2_in gate2_in out u 0 cd4011b_gate", "r1 gate1_in gate2_in 4700", "c1 gate1_in out 0.0000001",
        ".subckt cd4011b_gate a b y vdd vss"}},
      {"nor", {"x_gate2 gate2_in gate2_in out u 0 cd4001b_gate", ".subckt cd4001b_gate a b y vdd vss"}},
      {"not", {"x_gate1 gate1_in gate2_in u 0 cd4069ub_gate", "x_gate2 gate2_in out u 0 cd4069ub_gate"}},
      {"ne555",
       {"vu u 0 9", "x_timer 0 trig_thr out u ctrl trig_thr dis u ne555", "c_ctrl ctrl 0 10n", "r_pullup u out 1k",
        "r1 out trig_thr 4700", "c1 trig_thr 0 0.0000001"}},
      {"ne555-astable", {"r1 u dis 4700", "r2 dis trig_thr 10000", "c1 trig_thr 0 0.0000001"}},
      // The collector resistors R/10.
      {"multivibrator",
       {"vu u 0 9", "r1 u col1 470", "r4 u col2 470", "r2 u base1 4700", "r3 u base2 4700", "c1 col1 base2 0.0000001",
        "c2 col2 base1 0.0000001", "q1 col1 base1 0 q2n3904", "q2 col2 base2 0 q2n3904"}},
  };
  for (const expected& e : cases) {
    const circuit& c = *circuit_named(e.kind);
    const netlist n = netlist_of(c, parts_of("4k7", "10k", "100n"), supply_limits_of(c).fallback, 1000);
    const std::string text = n.text();
    for (const std::string& line : e.lines) EXPECT_TRUE(has_line(text, line)) << e.kind << ": " << line << "\n" << text;
    // A title first, one analysis, the measured values printed last.
    EXPECT_TRUE(text.starts_with("* zor: ")) << e.kind;
    EXPECT_TRUE(has_line(text, n.command)) << e.kind;
    EXPECT_TRUE(text.ends_with("echo formula frequency: $&formula Hz\n.endc\n.end\n")) << e.kind;
    EXPECT_EQ(n.plan.probe, std::string(e.kind) == "multivibrator" ? "col2" : "out");
  }
}

TEST(Netlist, AnalysisFollowsTheFormulaAndTheSupply) {
  const circuit& c = *circuit_named("nand");
  const netlist n = netlist_of(c, parts_of("4k7", "1", "100n"), 12, 500, 2000);
  EXPECT_DOUBLE_EQ(n.plan.threshold, 6);
  EXPECT_DOUBLE_EQ(n.plan.max_step, 1.0 / (500 * 2000));
  EXPECT_DOUBLE_EQ(n.plan.stop, 16.0 / 500);
  EXPECT_EQ(n.command, "tran 1e-06 0.032 0 1e-06");
  EXPECT_TRUE(has_line(n.text(), "meas tran rise_first when v(out)=6 rise=4"));
  EXPECT_TRUE(has_line(n.text(), "meas tran rise_last when v(out)=6 rise=10"));
}

// A wave of straight edges between 0 and 5 V, sampled every `dt`, with the
// given periods and duty.
struct wave {
  std::vector<double> time, v;
};
wave square(const std::vector<double>& periods, double duty, double dt) {
  wave w;
  double start = 0;
  for (const double p : periods) {
    for (double t = 0; t < p - dt / 2; t += dt) {
      w.time.push_back(start + t);
      w.v.push_back(t < duty * p ? 5 : 0);
    }
    start += p;
  }
  return w;
}

TEST(Measurement, FrequencyDutyAndSpreadFromTheEdges) {
  analysis plan;
  plan.threshold = 2.5;
  plan.skipped_periods = 3;
  plan.measured_periods = 6;
  // The start runs long; the measured periods alternate 1.0 and 1.1 ms.
  const wave w = square({5e-3, 3e-3, 2e-3, 1e-3, 1.1e-3, 1e-3, 1.1e-3, 1e-3, 1.1e-3, 1e-3, 1e-3}, 0.3, 1e-6);
  const simulation_result r = measured(w.time, w.v, plan);
  ASSERT_EQ(r.failure, simulation_failure::none);
  EXPECT_EQ(r.periods, 6);
  EXPECT_NEAR(r.frequency, 6 / 6.3e-3, 1e-6);
  EXPECT_NEAR(r.duty, 0.3, 1e-3);
  EXPECT_NEAR(r.spread, 0.1 / 1.05, 1e-3);
}

TEST(Measurement, TooFewEdgesIsNoOscillation) {
  analysis plan;
  plan.threshold = 2.5;
  plan.skipped_periods = 3;
  plan.measured_periods = 6;
  // Nine periods give one rising edge too few.
  const wave few = square(std::vector<double>(9, 1e-3), 0.5, 1e-5);
  EXPECT_EQ(measured(few.time, few.v, plan).failure, simulation_failure::no_oscillation);
  const std::vector<double> t = {0, 1, 2}, flat = {2.6, 2.6, 2.6};
  EXPECT_EQ(measured(t, flat, plan).failure, simulation_failure::no_oscillation);
  const wave enough = square(std::vector<double>(11, 1e-3), 0.5, 1e-5);
  EXPECT_EQ(measured(enough.time, enough.v, plan).failure, simulation_failure::none);
}

TEST(NetlistOptions, SupplyAsWritten) {
  EXPECT_EQ(supply_volts("9"), 9);
  EXPECT_EQ(supply_volts("4.5"), 4.5);
  EXPECT_EQ(supply_volts("4,5 V"), 4.5);
  EXPECT_EQ(supply_volts("12В"), 12);
  for (const char* bad : {"", "V", "-5", "1e3", "five", "5 mV", "5..0"}) EXPECT_FALSE(supply_volts(bad)) << bad;
}

TEST(NetlistOptions, UsageErrors) {
  struct error_case {
    std::vector<std::string> args;
    const char* line;
  };
  const std::vector<error_case> cases = {
      {{"nand", "--r1", "1k", "--c1", "1u", "--netlist", "--supply", "2.9"},
       "zor: --supply '2.9': this circuit takes 3 to 15 V; see 'zor --design --help'\n"},
      {{"nand", "--r1", "1k", "--c1", "1u", "--netlist", "--supply", "15.5"},
       "zor: --supply '15.5': this circuit takes 3 to 15 V; see 'zor --design --help'\n"},
      {{"ne555", "--r1", "1k", "--c1", "1u", "--netlist", "--supply", "4.4"},
       "zor: --supply '4.4': this circuit takes 4.5 to 16 V; see 'zor --design --help'\n"},
      {{"ne555", "--r1", "1k", "--c1", "1u", "--supply", "9"},
       "zor: --supply applies only with --netlist or --simulate; see 'zor --design --help'\n"},
      {{"ne555", "--freq", "1k", "--pick", "2"},
       "zor: --pick applies only with --netlist or --simulate; see 'zor --design --help'\n"},
      {{"ne555", "--r1", "1k", "--c1", "1u", "--netlist", "--pick", "1"},
       "zor: --pick applies only when the designer lists candidates; see 'zor --design --help'\n"},
      {{"ne555", "--freq", "1k", "--netlist", "--pick", "0"},
       "zor: --pick '0': the number of a row of the table; see 'zor --design --help'\n"},
      {{"ne555", "--freq", "1k", "--count", "3", "--netlist", "--pick", "4"},
       "zor: --pick '4': a row of the table, from 1 to 3; see 'zor --design --help'\n"},
      {{"ne555-monostable", "--r1", "10k", "--c1", "1u", "--netlist"},
       "zor: --netlist: this circuit has no netlist yet (nand, nor, not, ne555, multivibrator and ne555-astable "
       "have); see 'zor --design --help'\n"},
      // The page has no simulator.
      {{"ne555", "--r1", "1k", "--c1", "1u", "--simulate"},
       "zor: --simulate is not available in this build of zor; see 'zor --design --help'\n"},
  };
  for (const error_case& e : cases) {
    const design_outcome d = run_design(e.args, language::english, encoding::utf8);
    EXPECT_EQ(d.exit_code, 2) << e.line;
    EXPECT_EQ(d.error, e.line);
    EXPECT_EQ(d.output, "");
  }
  const design_outcome ru = run_design({"ne555", "--r1", "1k", "--c1", "1u", "--netlist", "--supply", "20"},
                                       language::russian, encoding::utf8);
  EXPECT_EQ(ru.error, "zor: --supply '20': этой схеме нужно от 4,5 до 16 В; справка: zor --design --help\n");
}

TEST(NetlistOptions, WhereTheNetlistGoes) {
  const std::vector<std::string> base = {"ne555", "--freq", "1k", "--count", "3"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return run_design(args, language::english, encoding::utf8);
  };
  // Standard output: the netlist alone, of the picked row.
  const design_outcome second = with({"--netlist", "--pick", "2"});
  EXPECT_TRUE(second.output.starts_with("* zor: ")) << second.output;
  EXPECT_NE(second.output, with({"--netlist"}).output);
  // A file: the table as always, the netlist for the command line to write.
  const design_outcome file = with({"--netlist", "out.cir", "--pick", "2"});
  EXPECT_EQ(file.file, "out.cir");
  EXPECT_EQ(file.file_content, second.output);
  EXPECT_EQ(file.output, with({}).output);
  EXPECT_EQ(with({"--netlist=out.cir", "--pick=2"}).file, "out.cir");
  // Before the kind, a kind's name is the kind.
  const design_outcome kind_after =
      run_design({"--netlist", "ne555", "--freq", "1k", "--count", "3"}, language::english, encoding::utf8);
  EXPECT_EQ(kind_after.exit_code, 0);
  EXPECT_EQ(kind_after.file, "");
  // JSON carries it as a string.
  const design_outcome json = with({"--netlist", "--pick", "2", "--json"});
  EXPECT_NE(json.output.find(",\"netlist\":\"* zor: "), std::string::npos);
  EXPECT_TRUE(json.output.ends_with(".end\\u000a\"}\n")) << json.output;
}

}  // namespace
}  // namespace zor::design

namespace zor::design {
namespace {

TEST(SimulatedBands, EveryResultEndsWithItsBand) {
  const auto last_line = [](const std::string& s) {
    const std::size_t end = s.size() - 1, start = s.rfind('\n', end - 1);
    return s.substr(start + 1, end - start - 1);
  };
  const design_outcome given = run_design({"nand", "--r1", "220k", "--c1", "100n"}, language::english, encoding::utf8);
  const simulated_band& b = *band_of(*circuit_named("nand"), 220e3);
  EXPECT_EQ(b.r1_min, 1e5);
  char expected[200];
  std::snprintf(expected, sizeof expected,
                "as drawn, simulated (4000-series gates, 5..15 V, R1 100 kΩ..1 MΩ): %.2f..%.2f times this frequency",
                b.low, b.high);
  EXPECT_TRUE(last_line(given.output).starts_with(expected)) << given.output;
  // Rows in different decades (R1 exactly 9.82 kOhm: 9.1k and 10k), each
  // with its own band.
  const design_outcome two = run_design({"ne555", "--freq", "735", "--c1", "100n"}, language::english, encoding::utf8);
  EXPECT_NE(two.output.find("\nrow 1: as drawn, simulated (NE555, 5..15 V, R1 10 kΩ..100 kΩ): "), std::string::npos)
      << two.output;
  EXPECT_NE(two.output.find("\nrow 2: as drawn, simulated (NE555, 5..15 V, R1 1 kΩ..10 kΩ): "), std::string::npos)
      << two.output;
  // Beyond the grid, no band.
  const design_outcome beyond = run_design({"ne555", "--r1", "100", "--c1", "1u"}, language::english, encoding::utf8);
  EXPECT_EQ(last_line(beyond.output), "as drawn: not simulated for R1 outside 1 kΩ..1 MΩ");
  // In Russian and in code page 866, every character there.
  const design_outcome cp = run_design({"not", "--r1", "47k", "--c1", "10n"}, language::russian, encoding::cp866);
  EXPECT_EQ(cp.output.find('?'), std::string::npos) << cp.output;
  EXPECT_NE(as_utf8(cp.output, encoding::cp866)
                .find("как на схеме, по моделированию (элементы серии 4000, 5..15 В, R1 "
                      "10 кОм..100 кОм): "),
            std::string::npos);
  // JSON: the band of each row.
  const design_outcome json =
      run_design({"ne555", "--freq", "735", "--c1", "100n", "--json"}, language::english, encoding::utf8);
  EXPECT_NE(json.output.find(",\"simulated_bands\":[{\"rows\":[1],\"ratio\":["), std::string::npos) << json.output;
  EXPECT_NE(json.output.find("{\"rows\":[2],"), std::string::npos) << json.output;
}

}  // namespace
}  // namespace zor::design
