// The netlists against ngspice: each generator's --netlist run by ngspice in
// batch mode on a small grid of parts and supplies lands inside the band the
// designer states (the NE555 circuits within 10 %, the multivibrator within
// 15 % of their formulas), and agrees with what --simulate measures through
// the library within 0.5 %. And the failures: no library, an unwritable
// netlist file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace zor::testing {
namespace {

struct point {
  const char* kind;
  const char* r1;
  const char* c1;
  const char* supply;
  double formula_within;  // the largest |simulated / formula - 1|, or 0 for the band only
};

std::ostream& operator<<(std::ostream& os, const point& p) {
  return os << p.kind << " R1 " << p.r1 << " C1 " << p.c1 << " " << p.supply << " V";
}

std::vector<std::string> design_args(const point& p) {
  std::vector<std::string> args = {"--design", p.kind, "--r1", p.r1, "--c1", p.c1, "--supply", p.supply};
  if (std::string(p.kind) == "ne555-astable") args.insert(args.end(), {"--r2", p.r1});
  return args;
}

std::filesystem::path scratch(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("zor-simulation-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

// What `ngspice -b FILE` writes on its standard output.
std::string ngspice(const std::filesystem::path& file) {
  const std::string command = "ngspice -b '" + file.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  pclose(pipe);
  return out;
}

double value_after(const std::string& text, const std::string& label) {
  const std::size_t at = text.rfind(label);
  return at == std::string::npos ? 0 : std::stod(text.substr(at + label.size()));
}

class NetlistInNgspice : public ::testing::TestWithParam<point> {};

TEST_P(NetlistInNgspice, InsideTheBandAndAsTheLibraryMeasures) {
  const point& p = GetParam();
  const auto file = scratch(std::string(p.kind) + "-" + p.r1 + "-" + p.c1 + "-" + p.supply + ".cir");
  std::vector<std::string> args = design_args(p);
  args.insert(args.end(), {"--json", "--netlist", file.string()});
  const program_run design = run_program(args);
  ASSERT_EQ(design.exit_code, 0) << design.err;
  const auto j = nlohmann::json::parse(design.out);
  const double formula = j["frequency_hz"];
  ASSERT_EQ(j["simulated_bands"].size(), 1u) << design.out;
  const double low = j["simulated_bands"][0]["ratio"][0], high = j["simulated_bands"][0]["ratio"][1];

  // The batch run's output ends with what it measured.
  const std::string out = ngspice(file);
  const std::size_t last = out.rfind("measured frequency: ");
  ASSERT_NE(last, std::string::npos) << out;
  const std::string tail = out.substr(last);
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 3) << tail;
  EXPECT_NE(tail.find("\nmeasured duty: "), std::string::npos) << tail;
  // ngspice prints six digits.
  EXPECT_NEAR(value_after(tail, "formula frequency: "), formula, formula * 1e-5) << tail;
  const double batch = value_after(tail, "measured frequency: ");
  const double ratio = batch / formula;
  // Two decimals of the band as shown, and the band's own rounding.
  EXPECT_GE(ratio, low - 0.005) << p;
  EXPECT_LE(ratio, high + 0.005) << p;
  if (p.formula_within > 0) {
    EXPECT_NEAR(ratio, 1, p.formula_within) << p;
  }

  args = design_args(p);
  args.insert(args.end(), {"--simulate", "--json"});
  const program_run simulated = run_program(args);
  ASSERT_EQ(simulated.exit_code, 0) << simulated.out << simulated.err;
  const auto row = nlohmann::json::parse(simulated.out)["simulation"]["rows"][0];
  const double library = row["frequency_hz"];
  EXPECT_NEAR(library / batch, 1, 0.005) << p;
  EXPECT_GE(row["periods"].get<int>(), 5);
  std::filesystem::remove(file);
}

// A small grid: every generator at a low, middle and high R1 and C1 and at
// two supplies.
INSTANTIATE_TEST_SUITE_P(
    Grid, NetlistInNgspice,
    // nand at 240k and 2.2n: an end of the analysis that nine digits round
    // down.
    ::testing::Values(point{"nand", "240k", "2.2n", "5", 0}, point{"nand", "1M", "1u", "15", 0},
                      point{"nor", "100k", "10n", "10", 0}, point{"nor", "470k", "100n", "5", 0},
                      point{"not", "470k", "100n", "10", 0}, point{"not", "1M", "1u", "15", 0},
                      point{"ne555", "10k", "100n", "9", 0.1}, point{"ne555", "470k", "1n", "15", 0.1},
                      point{"ne555-astable", "4.7k", "10n", "5", 0.1}, point{"ne555-astable", "100k", "1u", "9", 0.1},
                      point{"multivibrator", "10k", "1u", "9", 0.15}, point{"multivibrator", "220k", "10n", "5", 0.15}),
    [](const ::testing::TestParamInfo<point>& info) {
      std::string name =
          std::string(info.param.kind) + "_" + info.param.r1 + "_" + info.param.c1 + "_" + info.param.supply + "V";
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(SimulationFailures, MissingLibraryInOneLineInTheUsersLanguage) {
  const std::vector<std::string> args = {"--design", "nand", "--r1", "100k", "--c1", "10n", "--simulate"};
  const program_run en =
      run_program(args, {{"LANG", "C.UTF-8"}, {"ZOR_NGSPICE_LIBRARY", "/nonexistent/libngspice.so"}});
  EXPECT_EQ(en.exit_code, 1);
  EXPECT_EQ(en.out, "");
  EXPECT_EQ(en.err, "zor: --simulate needs the ngspice library: sudo apt-get install libngspice0\n");
  const program_run ru =
      run_program(args, {{"LANG", "ru_RU.UTF-8"}, {"ZOR_NGSPICE_LIBRARY", "/nonexistent/libngspice.so"}});
  EXPECT_EQ(ru.exit_code, 1);
  EXPECT_EQ(ru.err, "zor: для --simulate нужна библиотека ngspice: sudo apt-get install libngspice0\n");
  // Everything else runs without it.
  const program_run plain = run_program({"--design", "nand", "--r1", "100k", "--c1", "10n", "--netlist"},
                                        {{"LANG", "C.UTF-8"}, {"ZOR_NGSPICE_LIBRARY", "/nonexistent"}});
  EXPECT_EQ(plain.exit_code, 0);
}

TEST(SimulationFailures, UnwritableNetlistFileLeavesNothing) {
  const auto blocker = scratch("a-file");
  std::ofstream(blocker) << "not a folder\n";
  const auto inside = blocker / "out.cir";
  const program_run r = run_program({"--design", "nand", "--r1", "100k", "--c1", "10n", "--netlist", inside.string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "") << "no table when the netlist is not written";
  EXPECT_EQ(r.err, "zor: cannot write the netlist to '" + inside.string() + "': Not a directory\n");
  EXPECT_FALSE(std::filesystem::exists(inside));
  // Over an existing file: replaced whole, and no partial file left.
  const auto target = scratch("kept.cir");
  std::ofstream(target) << "old\n";
  const program_run ok = run_program({"--design", "nand", "--r1", "100k", "--c1", "10n", "--netlist", target.string()});
  EXPECT_EQ(ok.exit_code, 0);
  std::stringstream written;
  written << std::ifstream(target).rdbuf();
  EXPECT_TRUE(written.str().starts_with("* zor: ")) << written.str();
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".partial"));
  std::filesystem::remove_all(blocker.parent_path());
}

}  // namespace
}  // namespace zor::testing
