// The command line from outside: usage errors, --help and --version in the
// user's language and the locale's encoding, the batch calculation's output
// where it cannot be written. The program runs without a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calc/generators.hpp"
#include "run_program.hpp"
#include "text/cp866.hpp"

namespace zor::testing {
namespace {

struct usage_case {
  std::vector<std::string> args;
  const char* line;  // on the standard error, under an English locale
};

TEST(UsageErrors, OneLineOnStandardErrorAndExitCode2) {
  // clang-format off
  const usage_case cases[] = {
      {{"--frobnicate"}, "zor: unknown option '--frobnicate'; see 'zor --help'\n"},
      {{"--frobnicate=3"}, "zor: unknown option '--frobnicate'; see 'zor --help'\n"},
      {{"-x"}, "zor: unknown option '-x'; see 'zor --help'\n"},
      {{"--help=yes"}, "zor: option '--help' takes no value; see 'zor --help'\n"},
      {{"--version=2"}, "zor: option '--version' takes no value; see 'zor --help'\n"},
      {{"--calc"}, "zor: option '--calc' needs KIND; see 'zor --help'\n"},
      {{"-c"}, "zor: option '-c' needs KIND; see 'zor --help'\n"},
      {{"--calc", "xor", "1", "1"}, "zor: unknown KIND 'xor' (nand, nor, not, ne555, multivibrator); see 'zor --help'\n"},
      {{"--calc", "NAND", "1", "1"}, "zor: unknown KIND 'NAND' (nand, nor, not, ne555, multivibrator); see 'zor --help'\n"},
      {{"--calc", "nand"}, "zor: --calc needs R1 and C1; see 'zor --help'\n"},
      {{"--calc", "nand", "1000"}, "zor: --calc needs C1 after R1; see 'zor --help'\n"},
      {{"--calc", "nand", "1000", "1", "2"}, "zor: unexpected argument '2'; see 'zor --help'\n"},
      {{"1000"}, "zor: unexpected argument '1000'; see 'zor --help'\n"},
      {{"--", "nand"}, "zor: unexpected argument 'nand'; see 'zor --help'\n"},
      {{"--calc", "nand", "-c", "nor", "1", "1"}, "zor: --calc given more than once; see 'zor --help'\n"},
      {{"--calc", "nand", "-1000", "1"}, "zor: unknown option '-1' (a negative number goes after '--'); see 'zor --help'\n"},
      {{"--calc", "nand", "", "1"}, "zor: R1 is blank; see 'zor --help'\n"},
      {{"--calc", "nand", "1000", " \t "}, "zor: C1 is blank; see 'zor --help'\n"},
  };
  // clang-format on
  for (const usage_case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    const program_run run = run_program(c.args);
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_EQ(run.err, c.line) << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
}

TEST(UsageErrors, ABadArgumentComesBackAsItCame) {
  // The user's bytes are not taken for code page 866.
  const program_run run = run_program({"--calc", "мост", "1", "1"}, {{"LANG", "ru_RU.UTF-8"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "zor: неизвестный ВИД 'мост' (nand, nor, not, ne555, multivibrator); справка: zor --help\n");
}

TEST(Help, ListsTheOptionsAndEveryKind) {
  for (const char* option : {"--help", "-h", "--he"}) {
    const program_run run = run_program({option});
    EXPECT_EQ(run.exit_code, 0) << option;
    EXPECT_EQ(run.err, "") << option;
    EXPECT_TRUE(run.out.starts_with("Usage: zor\n")) << run.out;
    for (const char* word : {"--calc KIND R1 C1", "--help", "--version", "man zor"}) {
      EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
    for (const generator_record& g : generators) {
      const std::string line = "\n  " + std::string(g.name) + " ";
      const std::size_t at = run.out.find(line);
      ASSERT_NE(at, std::string::npos) << g.name;
      EXPECT_EQ(run.out.substr(at + 18, g.help_english.size() + 1), std::string(g.help_english) + "\n") << g.name;
    }
  }
  // Help comes first, whatever follows.
  EXPECT_EQ(run_program({"--help", "--frobnicate"}).exit_code, 0);
}

TEST(Version, NameAndTheProjectsVersion) {
  for (const char* option : {"--version", "-V"}) {
    for (const char* lang : {"C.UTF-8", "ru_RU.UTF-8"}) {
      const program_run run = run_program({option}, {{"LANG", lang}});
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.out, std::string("zor ") + ZOR_VERSION + "\n");
      EXPECT_EQ(run.err, "");
    }
  }
}

// Locales made for the test, where this machine can make them.
class Locales : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[] = "/tmp/zor-locales-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    path_ = dir;
    const std::string make = "localedef -i ru_RU -f UTF-8 " + path_ + "/ru_RU.UTF-8 >/dev/null 2>&1 && " +
                             "localedef -i ru_RU -f IBM866 " + path_ + "/ru_RU.IBM866 >/dev/null 2>&1";
    made_ = std::system(make.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    if (!path_.empty()) std::system(("rm -rf " + path_).c_str());
  }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "no Russian locales can be made here";
  }
  static environment in(const char* lang) { return {{"LANG", lang}, {"LOCPATH", path_}}; }

  static inline std::string path_;
  static inline bool made_ = false;
};

TEST_F(Locales, RussianHelpInUtf8) {
  const program_run run = run_program({"--help"}, in("ru_RU.UTF-8"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with("Запуск: zor\n   или: zor --calc ВИД R1 C1\n")) << run.out;
  EXPECT_NE(run.out.find("  multivibrator  симметричный мультивибратор"), std::string::npos);
}

TEST_F(Locales, CodePage866LocaleGetsItsOwnBytes) {
  const program_run help = run_program({"--help"}, in("ru_RU.IBM866"));
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with(std::string("Запуск: zor\n"_cp866))) << help.out;
  EXPECT_EQ(help.out.find("Запуск"), std::string::npos) << "no UTF-8";

  const program_run batch = run_program({"--calc", "nand", "1000", "1"}, in("ru_RU.IBM866"));
  EXPECT_EQ(batch.exit_code, 0);
  EXPECT_EQ(batch.out, std::string(" Частота равна =520.00Hz\n Периуд равен =0.0019секунд\n"_cp866));

  const program_run failed = run_program({"--calc", "nand", "1,5", "1"}, in("ru_RU.IBM866"));
  EXPECT_EQ(failed.exit_code, 106);
  EXPECT_EQ(failed.out, std::string("Ошибка выполнения 106 по адресу 0001:0040.\r\n"_cp866));

  const program_run usage = run_program({"-q"}, in("ru_RU.IBM866"));
  EXPECT_EQ(usage.err, std::string("zor: неизвестный ключ '-q'; справка: zor --help\n"_cp866));
}

TEST(Language, FromTheLocaleVariablesInTheirOrder) {
  struct language_case {
    environment env;
    bool russian;
  };
  // clang-format off
  const language_case cases[] = {
      {{{"LANG", "C.UTF-8"}}, false},
      {{}, false},
      {{{"LANG", "ru_RU.UTF-8"}}, true},
      {{{"LANG", "ru_UA.UTF-8"}}, true},
      {{{"LANG", "ru"}}, true},
      {{{"LANG", "de_DE.UTF-8"}}, false},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, false},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, false},
      {{{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, true},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ru:en"}}, true},
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "en_GB:ru"}}, false},
      {{{"LANG", "C"}, {"LANGUAGE", "ru"}}, false},  // LANGUAGE counts only outside C
  };
  // clang-format on
  for (const language_case& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.env) shown += " " + name + "=" + value;
    const program_run run = run_program({"-q"}, c.env);
    EXPECT_EQ(run.err, c.russian ? "zor: неизвестный ключ '-q'; справка: zor --help\n"
                                 : "zor: unknown option '-q'; see 'zor --help'\n")
        << shown;
  }
}

TEST(Batch, NeedsNoTerminalAndSaysSoWhenItCannotWrite) {
  const program_run run = run_program({"--calc", "ne555", "1000", "1"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, " Частота равна =722.00Hz\n Периуд равен =0.0014секунд\n");

  const program_run full =
      run_program({"--calc", "ne555", "1000", "1"}, {{"LANG", "C.UTF-8"}}, {.stdout_path = "/dev/full"});
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(full.err, "zor: cannot write the output: No space left on device\n");
}

TEST(Batch, LeavesAnAvailableTerminalAlone) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--calc", "nand", "1000", "1"}, std::vector<std::string>{"--calc", "nand", "x", "1"},
        std::vector<std::string>{"--help"}, std::vector<std::string>{"--calc"}}) {
    const program_run run = run_program(args, {{"LANG", "C.UTF-8"}, {"TERM", "xterm"}}, {.controlling_terminal = true});
    EXPECT_NE(run.out + run.err, "") << args[1];
    EXPECT_EQ(run.terminal, "") << args[1];
  }
  // The same harness sees the interactive program take the terminal.
  const program_run interactive =
      run_program({}, {{"LANG", "C.UTF-8"}, {"TERM", "xterm"}}, {.controlling_terminal = true, .limit_ms = 500});
  EXPECT_NE(interactive.terminal, "");
}

TEST(Interactive, WithoutArgumentsOrAfterALoneDoubleDashStillWantsATerminal) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--"}}) {
    const program_run run = run_program(args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.starts_with("zor: нет терминала: ")) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace zor::testing
