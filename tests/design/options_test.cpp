// The designer's options table as its users meet it: the description the
// page builds its fields from says what the designer does (its defaults,
// limits and kinds), and the help's lines are laid out from the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "design/options.hpp"

namespace zor {
namespace {

using nlohmann::json;

design_outcome design(const std::vector<std::string>& args) {
  return run_design(args, language::english, encoding::utf8);
}

// A search of the astable, where every option but the parts' and the
// duty's applies.
const std::vector<std::string> search = {"ne555-astable", "--freq", "1k"};

json description(language l) { return json::parse(design::describe(l)); }

TEST(Describe, ListsEveryOptionOnceInTheTablesOrder) {
  for (const language l : {language::english, language::russian}) {
    const json d = description(l);
    ASSERT_EQ(d["options"].size(), design::option_count);
    for (std::size_t i = 0; i < design::option_count; ++i) {
      EXPECT_EQ(d["options"][i]["name"], design::option_rows[i].name);
      EXPECT_FALSE(d["options"][i]["help"].get<std::string>().empty()) << d["options"][i];
    }
  }
  const json ru = description(language::russian);
  EXPECT_EQ(ru["options"][0]["help"], "нужная частота");
  EXPECT_EQ(ru["options"][index_of(design::option::r_range)]["value_name"], "МИН:МАКС");
}

// The defaults the page shows are those the designer takes: writing one
// out changes nothing, nor does a tolerance that follows its series.
TEST(Describe, DefaultsAreWhatTheDesignerTakes) {
  const json d = description(language::english);
  const std::string plain = design(search).output;
  ASSERT_FALSE(plain.empty());
  int defaults = 0;
  for (const json& o : d["options"]) {
    if (!o.contains("default")) continue;
    std::vector<std::string> args = search;
    args.push_back("--" + o["name"].get<std::string>() + "=" + o["default"].get<std::string>());
    EXPECT_EQ(design(args).output, plain) << args.back();
    ++defaults;
  }
  EXPECT_GE(defaults, 5);
  for (const json& s : d["series"]) {
    const std::string name = s["name"];
    if (name == "E3") continue;  // no resistor series
    std::vector<std::string> with_series = search, with_tolerance = search;
    with_series.push_back("--series=" + name);
    with_tolerance.insert(with_tolerance.end(), {"--series=" + name, "--r-tolerance=" + s["tolerance"].dump()});
    EXPECT_EQ(design(with_tolerance).output, design(with_series).output) << name;
  }
}

// Each limit admits or refuses what the description says, and the message
// that refuses names the option.
TEST(Describe, LimitsAreThoseTheDesignerHolds) {
  const json d = description(language::english);
  int limits = 0;
  for (const json& o : d["options"]) {
    if (!o.contains("limits")) continue;
    const std::string name = o["name"];
    for (const char* end : {"min", "max"}) {
      std::vector<std::string> args = search;
      args.push_back("--" + name + "=" + o["limits"][end].dump());
      const design_outcome out = design(args);
      const bool included = o["limits"][std::string(end) + "_included"];
      EXPECT_EQ(out.exit_code, included ? 0 : 2) << args.back() << ": " << out.error;
      if (!included) {
        EXPECT_EQ(out.bad_option, name);
      }
    }
    ++limits;
  }
  EXPECT_EQ(limits, 3);  // both tolerances, count
}

// Each astable's duties, as the description gives them.
TEST(Describe, DutiesAreThoseEachAstableHolds) {
  const json d = description(language::english);
  int astables = 0;
  for (const json& kind : d["kinds"]) {
    if (!kind.contains("duty_limits")) continue;
    const json& limits = kind["duty_limits"];
    for (const char* end : {"min", "max"}) {
      const std::string duty = "--duty=" + limits[end].dump();
      const design_outcome out = design({kind["name"], "--freq", "1k", duty});
      const bool included = limits[std::string(end) + "_included"];
      EXPECT_EQ(out.exit_code, included ? 0 : 2) << kind["name"] << " " << duty << ": " << out.error;
    }
    ++astables;
  }
  EXPECT_EQ(astables, 2);
}

// The options a kind lists are the ones it takes; any other is refused.
TEST(Describe, KindsTakeTheOptionsTheyList) {
  const json d = description(language::english);
  ASSERT_GE(d["kinds"].size(), 6u);
  for (const json& kind : d["kinds"]) {
    const std::vector<std::string> taken = kind["options"];
    for (const json& o : d["options"]) {
      const std::string name = o["name"];
      if (std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
      const design_outcome out = design({kind["name"], "--" + name + "=1"});
      EXPECT_EQ(out.exit_code, 2) << kind["name"] << " --" << name;
      EXPECT_EQ(out.bad_option, name);
    }
  }
  EXPECT_EQ(d["kinds"][0]["name"], "nand");
  EXPECT_EQ(d["kinds"][0]["description"], "RC generator on two-input NAND gates");
  const json series = d["options"][index_of(design::option::cap_series)];
  EXPECT_EQ(series["choices"], json({"E3", "E6", "E12", "E24"}));
}

// The rows laid out: the help's column, a start too long for it, entries
// beside the one above, the series' lines aligned with each other, a help
// going on over two lines, the defaults and limits put in.
TEST(OptionsHelp, LinesFromTheRows) {
  const std::string help = design({"--help"}).output;
  const std::string lines =
      "  --freq F            the frequency wanted\n"
      "  --duty D            the duty wanted, 60%, 60 or 0.6 (the astables only:\n"
      "                      ne555-astable gives more than 50 % and less than 100 %,\n"
      "                      ne555-astable-diode 5 % to 95 %)\n"
      "  --pulse T           the pulse wanted, 1ms (ne555-monostable only)\n"
      "  --r1 R, --r2 R, --c1 C  parts that are given (--r2: the astables only)\n"
      "  --series E6|E12|E24|E48|E96|E192  series of the resistors (default E24)\n"
      "  --cap-series E3|E6|E12|E24        series of the capacitors (default E6)\n"
      "  --r-range MIN:MAX   where a search looks for resistors (default 1k:1M)\n"
      "  --r1-range MIN:MAX  where it looks for R1 (default --r-range); R1 of 1k or\n"
      "                      more spares the astables' discharge pin\n"
      "  --r2-range MIN:MAX  where it looks for R2 (default --r-range)\n"
      "  --c-range MIN:MAX   where it looks for capacitors (default 100p:1000u)\n"
      "  --r-tolerance PCT   of the resistors (default from the series: E6 20,\n"
      "                      E12 10, E24 5, E48 2, E96 1, E192 0.5)\n"
      "  --c-tolerance PCT   of the capacitors (default from their series: E3 and\n"
      "                      E6 20, E12 10, E24 5)\n"
      "  --count N           combinations a search shows (default 5, at most 100)\n"
      "  --combine           each resistor may be two of the series in series or in\n"
      "                      parallel (from at most 150 values a range)\n"
      "  --stock FILE        only the values in FILE, one a line, # comments; one with\n"
      "                      F, or below 1 m without a unit (100n), is a capacitor\n"
      "  --json              one JSON object; numbers in ohms, farads, hertz, seconds\n";
  EXPECT_NE(help.find(lines), std::string::npos) << help;
  const std::string russian = run_design({"--help"}, language::russian, encoding::utf8).output;
  EXPECT_NE(russian.find("  --r-range МИН:МАКС  где искать резисторы (обычно 1k:1M)\n"), std::string::npos);
  EXPECT_NE(russian.find("(обычно 5, от 1 до 100)"), std::string::npos);
}

}  // namespace
}  // namespace zor
