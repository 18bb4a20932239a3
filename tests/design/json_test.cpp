// The designer's JSON read back by a JSON library: the objects' shapes, the
// numbers in SI base units, the order of the candidates.
#include <gtest/gtest.h>

#include <cmath>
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
  // Every number is the shortest text of its binary64.
  const std::regex number(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
  for (auto it = std::sregex_iterator(d.output.begin(), d.output.end(), number); it != std::sregex_iterator(); ++it) {
    const std::string text = it->str();
    if (text == "1" || text == "2") continue;  // the digits of "r1_ohms", "c1_farads", "r2_ohms"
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
  EXPECT_EQ(keys(j), (names{"kind", "target", "exact", "candidates", "simulated_bands"}));
  EXPECT_EQ(keys(j["target"]), names{"frequency_hz"});
  EXPECT_EQ(j["target"]["frequency_hz"].get<double>(), 1000);
  EXPECT_EQ(keys(j["exact"]), names{"r1_ohms"});
  EXPECT_NEAR(j["exact"]["r1_ohms"].get<double>(), 72200, 1e-9);
  ASSERT_EQ(j["candidates"].size(), 2u);
  EXPECT_EQ(j["candidates"][0]["r1_ohms"].get<double>(), 75000);
  EXPECT_EQ(j["candidates"][1]["r1_ohms"].get<double>(), 68000);
  for (const json& k : j["candidates"]) {
    expect_evaluation(k, false, {"error"});
    EXPECT_EQ(k["error"].get<double>(), k["frequency_hz"].get<double>() / 1000 - 1);
  }

  const json a = design_json({"ne555-astable", "--freq", "1k", "--duty", "60%", "--r1", "10k", "--c1", "10n"});
  EXPECT_EQ(keys(a["target"]), (names{"frequency_hz", "duty"}));
  EXPECT_EQ(a["target"]["duty"].get<double>(), 0.6);
  EXPECT_EQ(keys(a["exact"]), names{"r2_ohms"});
  for (const json& k : a["candidates"]) expect_evaluation(k, true, {"error", "duty_error"});
}

TEST(DesignJson, SearchBestFirst) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"multivibrator", "--freq", "50Hz", "--count", "20"},
        {"ne555-astable", "--freq", "38 kHz", "--duty", "0.51", "--series", "E96", "--cap-series", "E12"},
        {"ne555-astable", "--freq", "1k"}}) {
    const json j = design_json(args);
    const bool astable = args[0] == "ne555-astable";
    const bool duty = std::find(args.begin(), args.end(), "--duty") != args.end();
    EXPECT_EQ(keys(j), (names{"kind", "target", "candidates", "simulated_bands"}));
    ASSERT_FALSE(j["candidates"].empty());
    double previous = 0;
    for (const json& k : j["candidates"]) {
      names extra = {"error"};
      if (duty) extra.insert("duty_error");
      expect_evaluation(k, astable, extra);
      const double f = j["target"]["frequency_hz"];
      EXPECT_EQ(k["error"].get<double>(), k["frequency_hz"].get<double>() / f - 1);
      double rank = std::fabs(k["error"].get<double>());
      if (duty) {
        EXPECT_EQ(k["duty_error"].get<double>(), k["duty"].get<double>() / j["target"]["duty"].get<double>() - 1);
        rank = std::max(rank, std::fabs(k["duty_error"].get<double>()));
      }
      EXPECT_GE(rank, previous - 1e-10);
      previous = rank;
    }
  }
}

}  // namespace
}  // namespace zor
