// The designer's JSON read back by a JSON library: the objects' shapes, the
// numbers in SI base units, the order of the candidates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "design/format.hpp"

namespace zor {
namespace {

using nlohmann::json;

json design_json(std::vector<std::string> args) {
  args.push_back("--json");
  const design_outcome d = run_design(args, language::english, encoding::utf8);
  EXPECT_EQ(d.exit_code, 0) << d.error;
  EXPECT_TRUE(d.output.ends_with("}\n"));
  EXPECT_EQ(d.output.find('\n'), d.output.size() - 1) << "one line";
  // Every number outside the strings is the shortest text of its binary64.
  const std::string numbers_only = std::regex_replace(d.output, std::regex(R"("([^"\\]|\\.)*")"), "\"\"");
  const std::regex number(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
  for (auto it = std::sregex_iterator(numbers_only.begin(), numbers_only.end(), number); it != std::sregex_iterator();
       ++it) {
    const std::string text = it->str();
    EXPECT_EQ(design::json_number(std::strtod(text.c_str(), nullptr)), text);
  }
  return json::parse(d.output);
}

std::set<std::string> keys(const json& j) {
  std::set<std::string> out;
  for (const auto& [k, v] : j.items()) out.insert(k);
  return out;
}

using names = std::set<std::string>;

void expect_interval(const json& j) {
  ASSERT_TRUE(j.is_array());
  ASSERT_EQ(j.size(), 2u);
  EXPECT_LE(j[0].get<double>(), j[1].get<double>());
}

// The fields of one evaluation, for the five or the astable.
void expect_evaluation(const json& j, bool astable, const names& extra = {}) {
  names expected = {"kind", "r1_ohms", "c1_farads", "frequency_hz", "period_s", "range"};
  if (!extra.contains("error")) expected.insert({"settings", "warnings"});
  if (astable) expected.insert({"r2_ohms", "high_s", "low_s", "duty"});
  expected.insert(extra.begin(), extra.end());
  EXPECT_EQ(keys(j), expected);
  const names range_keys = astable ? names{"frequency_hz", "period_s", "duty"} : names{"frequency_hz", "period_s"};
  EXPECT_EQ(keys(j["range"]), range_keys);
  for (const auto& [k, v] : j["range"].items()) expect_interval(v);
  const double f = j["frequency_hz"], p = j["period_s"];
  EXPECT_NEAR(f * p, 1, 1e-11);
  EXPECT_LE(j["range"]["frequency_hz"][0].get<double>(), f);
  EXPECT_GE(j["range"]["frequency_hz"][1].get<double>(), f);
  if (astable) {
    EXPECT_NEAR(j["high_s"].get<double>() + j["low_s"].get<double>(), p, 1e-15 * p);
    EXPECT_NEAR(j["duty"].get<double>(), j["high_s"].get<double>() / p, 1e-15);
  }
}

TEST(DesignJson, AllPartsGiven) {
  const json five = design_json({"nand", "--r1", "4k7", "--c1", "100n"});
  expect_evaluation(five, false, {"simulated_bands"});
  EXPECT_EQ(five["kind"], "nand");
  EXPECT_EQ(five["r1_ohms"].get<double>(), 4700);
  EXPECT_EQ(five["c1_farads"].get<double>(), 1e-7);
  EXPECT_EQ(five["frequency_hz"].get<double>(), 1106.3829787224531);

  const json astable = design_json({"ne555-astable", "--r1", "1k", "--r2", "10k", "--c1", "100n"});
  expect_evaluation(astable, true, {"simulated_bands"});
  EXPECT_EQ(astable["r2_ohms"].get<double>(), 1e4);
  EXPECT_NEAR(astable["duty"].get<double>(), 11.0 / 21, 1e-15);
}

TEST(DesignJson, MissingPart) {
  const json j = design_json({"ne555", "--freq", "1 kHz", "--c1", "10n"});
  EXPECT_EQ(keys(j), (names{"kind", "target", "exact", "candidates", "settings", "warnings", "simulated_bands"}));
  EXPECT_EQ(keys(j["target"]), names{"frequency_hz"});
  EXPECT_EQ(j["target"]["frequency_hz"].get<double>(), 1000);
  EXPECT_EQ(keys(j["exact"]), names{"r1_ohms"});
  EXPECT_NEAR(j["exact"]["r1_ohms"].get<double>(), 72200, 1e-9);
  ASSERT_EQ(j["candidates"].size(), 2u);
  EXPECT_EQ(j["candidates"][0]["r1_ohms"].get<double>(), 75000);
  EXPECT_EQ(j["candidates"][1]["r1_ohms"].get<double>(), 68000);
  for (const json& k : j["candidates"]) {
    expect_evaluation(k, false, {"error", "exact", "also"});
    EXPECT_EQ(k["error"].get<double>(), k["frequency_hz"].get<double>() / 1000 - 1);
  }

  const json a = design_json({"ne555-astable", "--freq", "1k", "--duty", "60%", "--r1", "10k", "--c1", "10n"});
  EXPECT_EQ(keys(a["target"]), (names{"frequency_hz", "duty"}));
  EXPECT_EQ(a["target"]["duty"].get<double>(), 0.6);
  EXPECT_EQ(keys(a["exact"]), names{"r2_ohms"});
  for (const json& k : a["candidates"]) expect_evaluation(k, true, {"error", "duty_error", "exact", "also"});
}

TEST(DesignJson, SearchBestFirst) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"multivibrator", "--freq", "50Hz", "--count", "20"},
        {"ne555-astable", "--freq", "38 kHz", "--duty", "0.51", "--series", "E96", "--cap-series", "E12"},
        {"ne555-astable", "--freq", "1k"}}) {
    const json j = design_json(args);
    const bool astable = args[0] == "ne555-astable";
    const bool duty = std::find(args.begin(), args.end(), "--duty") != args.end();
    EXPECT_EQ(keys(j), (names{"kind", "target", "candidates", "settings", "warnings", "simulated_bands"}));
    ASSERT_FALSE(j["candidates"].empty());
    double previous = 0;
    for (const json& k : j["candidates"]) {
      names extra = {"error", "exact", "also"};
      if (duty) extra.insert("duty_error");
      expect_evaluation(k, astable, extra);
      const double f = j["target"]["frequency_hz"];
      EXPECT_EQ(k["error"].get<double>(), k["frequency_hz"].get<double>() / f - 1);
      double rank = std::fabs(k["error"].get<double>());
      if (duty) {
        EXPECT_EQ(k["duty_error"].get<double>(), k["duty"].get<double>() - j["target"]["duty"].get<double>());
        rank = std::max(rank, std::fabs(k["duty_error"].get<double>()));
      }
      EXPECT_GE(rank, previous - 1e-10);
      previous = rank;
    }
  }
}

TEST(DesignJson, SettingsWarningsAndExactHits) {
  const json given = design_json({"nand", "--r1", "1m", "--c1", "1n", "--cap-series", "E24"});
  EXPECT_EQ(given["settings"],
            json::parse(R"({"series":"E24","cap_series":"E24","r_tolerance":5,"c_tolerance":5,"given":["r1","c1"]})"));
  std::vector<std::string> codes;
  for (const json& w : given["warnings"]) codes.push_back(w["code"]);
  EXPECT_EQ(codes, (std::vector<std::string>{"small_resistor", "beyond_chip"}));

  const json search = design_json({"multivibrator", "--freq", "0.0001", "--series", "E12", "--r-range", "1k:1M"});
  EXPECT_EQ(search["settings"]["r_range"], json::parse("[1000,1000000]"));
  EXPECT_EQ(search["settings"]["c_range"], json::parse("[1e-10,0.001]"));
  ASSERT_EQ(search["candidates"].size(), 1u);
  EXPECT_EQ(search["warnings"][0]["code"], "outside_reach");

  // 0.52 / (1 kOhm x 1 uF) is 520 Hz exactly; the arithmetic's rounding is
  // not an error.
  const json exact = design_json({"nand", "--freq", "520", "--r1", "1k"});
  EXPECT_TRUE(exact["candidates"][0]["exact"].get<bool>());
  const json near = design_json({"nand", "--freq", "521", "--r1", "1k"});
  EXPECT_FALSE(near["candidates"][0]["exact"].get<bool>());
}

TEST(DesignJson, TheOneShotGivesItsPulse) {
  const json given = design_json({"ne555-monostable", "--r1", "10k", "--c1", "100n"});
  EXPECT_EQ(keys(given), (names{"kind", "r1_ohms", "c1_farads", "pulse_s", "range", "settings", "warnings"}));
  EXPECT_NEAR(given["pulse_s"].get<double>(), 1.1e-3, 1e-18);
  EXPECT_EQ(keys(given["range"]), names{"pulse_s"});
  expect_interval(given["range"]["pulse_s"]);

  const json search = design_json({"ne555-monostable", "--pulse", "1.1ms"});
  EXPECT_EQ(search["target"], json::parse(R"({"pulse_s":0.0011})"));
  for (const json& k : search["candidates"]) {
    EXPECT_NEAR(k["error"].get<double>(), k["pulse_s"].get<double>() / 0.0011 - 1, 1e-15);
  }
  // 1.1 x 10 kOhm x 100 nF is 1.1 ms exactly.
  EXPECT_TRUE(search["candidates"][0]["exact"].get<bool>());
}

// A small drawer of parts, as a file.
std::string stock_file(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

TEST(DesignJson, OnlyTheStocksValues) {
  const std::string path =
      stock_file("zor_stock.txt", "# the drawer\n4k7\n10k  # a few\n 22 kOhm\n47k\n100n\n10 nF\r\n2u2\n\n1 nF\n470p\n");
  const std::set<double> resistors = {4700, 1e4, 2.2e4, 4.7e4}, capacitors = {1e-7, 1e-8, 2.2e-6, 1e-9, 4.7e-10};
  for (const char* kind : {"nand", "ne555-astable"}) {
    const json j = design_json({kind, "--freq", "1k", "--stock", path, "--count", "100"});
    EXPECT_EQ(j["settings"]["stock_values"], 9);
    EXPECT_FALSE(j["settings"].contains("r_range"));
    // Every combination of the drawer that is not a copy of another, each
    // from the drawer.
    const std::size_t combinations = std::string_view(kind) == "nand" ? 4 * 5 : 4 * 4 * 5;
    std::size_t rows = 0;
    for (const json& k : j["candidates"]) {
      EXPECT_EQ(resistors.count(k["r1_ohms"]), 1u) << k["r1_ohms"];
      if (k.contains("r2_ohms")) {
        EXPECT_EQ(resistors.count(k["r2_ohms"]), 1u);
      }
      EXPECT_EQ(capacitors.count(k["c1_farads"]), 1u) << k["c1_farads"];
      rows += 1 + k["also"].size();
    }
    EXPECT_EQ(rows, combinations) << kind;
  }
  // The one missing part: the drawer's nearest.
  const json one = design_json({"ne555", "--freq", "1k", "--c1", "10n", "--stock", path});
  EXPECT_EQ(one["candidates"][0]["r1_ohms"], 47000);

  const std::string bad = stock_file("zor_bad_stock.txt", "4k7\n# fine\n4x7\n");
  const design_outcome d = run_design({"nand", "--freq", "1k", "--stock", bad}, language::english, encoding::utf8);
  EXPECT_EQ(d.exit_code, 2);
  EXPECT_EQ(d.error, "zor: --stock '" + bad + "', line 3: '4x7': unknown suffix; see 'zor --design --help'\n");
  const design_outcome none =
      run_design({"nand", "--freq", "1k", "--stock", bad + ".none"}, language::english, encoding::utf8);
  EXPECT_EQ(none.bad_option, "stock");
}

TEST(DesignJson, PairsAndRangesOfEachResistor) {
  const json j = design_json({"ne555-astable", "--freq", "1k", "--duty", "60%", "--combine", "--r1-range", "1k:10k",
                              "--r2-range", "10k:100k", "--count", "20"});
  EXPECT_TRUE(j["settings"]["combine"].get<bool>());
  EXPECT_EQ(j["settings"]["r1_range"], json::parse("[1000,10000]"));
  EXPECT_EQ(j["settings"]["r2_range"], json::parse("[10000,100000]"));
  int pairs = 0;
  for (const json& k : j["candidates"]) {
    EXPECT_GE(k["r1_ohms"].get<double>(), 1e3);
    EXPECT_LE(k["r1_ohms"].get<double>(), 1e4);
    EXPECT_GE(k["r2_ohms"].get<double>(), 1e4);
    EXPECT_LE(k["r2_ohms"].get<double>(), 1e5);
    for (const char* key : {"r1", "r2"}) {
      const std::string name = std::string(key) + "_pair";
      if (!k.contains(name)) continue;
      ++pairs;
      const double a = k[name]["ohms"][0], b = k[name]["ohms"][1];
      const double made = k[name]["connection"] == "series" ? a + b : a * b / (a + b);
      EXPECT_NEAR(k[std::string(key) + "_ohms"].get<double>(), made, made * 1e-6);
    }
  }
  EXPECT_GT(pairs, 0);
  // The most rows a search shows.
  EXPECT_EQ(design_json({"multivibrator", "--freq", "1k", "--count", "100"})["candidates"].size(), 100u);
}

TEST(DesignJson, UsageErrorAsAnObjectToo) {
  const design_outcome d =
      run_design({"nand", "--json", "--r1", "4,700", "--c1", "1n"}, language::english, encoding::utf8);
  EXPECT_EQ(d.exit_code, 2);
  EXPECT_FALSE(d.error.empty());
  const json j = json::parse(d.output);
  EXPECT_EQ(keys(j), (names{"error", "option"}));
  EXPECT_EQ(j["option"], "r1");
  EXPECT_EQ(j["error"], "--r1 '4,700' is ambiguous: '4.700' or '4700'? Write either without the comma");
}

}  // namespace
}  // namespace zor
