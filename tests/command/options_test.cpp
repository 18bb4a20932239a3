// The command line from outside: usage errors, --help and --version in the
// user's language and the locale's encoding, the batch calculation's output
// where it cannot be written. The program runs without a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calc/generators.hpp"
#include "run_program.hpp"
#include "russian_locales.hpp"
#include "text/cp866.hpp"

namespace zor::testing {
namespace {

struct usage_case {
  std::vector<std::string> args;
  const char* line;  // on the standard error, under an English locale; see with_kinds
};

// `text` with "{kinds}" standing for the table's generators, as KIND takes
// them.
std::string with_kinds(std::string text) {
  std::string kinds;
  for (const generator_record& g : generators) kinds += (kinds.empty() ? "" : ", ") + std::string(g.name);
  if (const auto at = text.find("{kinds}"); at != std::string::npos) text.replace(at, 7, kinds);
  return text;
}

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
      {{"--calc", "xor", "1", "1"}, "zor: unknown KIND 'xor' ({kinds}); see 'zor --help'\n"},
      {{"--calc", "NAND", "1", "1"}, "zor: unknown KIND 'NAND' ({kinds}); see 'zor --help'\n"},
      {{"--calc", "nand"}, "zor: --calc needs R1 and C1; see 'zor --help'\n"},
      {{"--calc", "nand", "1000"}, "zor: --calc needs C1 after R1; see 'zor --help'\n"},
      {{"--calc", "nand", "1000", "1", "2"}, "zor: unexpected argument '2'; see 'zor --help'\n"},
      {{"1000"}, "zor: unexpected argument '1000'; see 'zor --help'\n"},
      {{"--", "nand"}, "zor: unexpected argument 'nand'; see 'zor --help'\n"},
      {{"--calc", "nand", "-c", "nor", "1", "1"}, "zor: --calc given more than once; see 'zor --help'\n"},
      {{"-1000", "--calc", "nand", "1"}, "zor: unknown option '-1' (R1 and C1 go after --calc KIND); see 'zor --help'\n"},
      {{"--calc", "nand", "-x1000", "1"}, "zor: unknown option '-x'; see 'zor --help'\n"},
      {{"--calc", "nand", "", "1"}, "zor: R1 is blank; see 'zor --help'\n"},
      {{"--calc", "nand", "1000", " \t "}, "zor: C1 is blank; see 'zor --help'\n"},
  };
  // clang-format on
  for (const usage_case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    const program_run run = run_program(c.args);
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_EQ(run.err, with_kinds(c.line)) << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
}

// After --calc KIND a minus sign before a digit, a point or "$" begins a
// number; "--" still ends the options, and operands may come before them.
TEST(Operands, NegativeNumbersAfterTheKind) {
  struct operand_case {
    std::vector<std::string> args;
    const char* frequency;
  };
  // clang-format off
  const operand_case cases[] = {
      {{"--calc", "nand", "-1000", "1"}, "-520.00"},
      {{"--calc", "nand", "1000", "-1"}, "-520.00"},
      {{"-c", "nand", "-.5e3", "-1"}, "1040.00"},
      {{"--calc=nand", "-1e$3", "1"}, "-520.00"},
      {{"--calc", "nand", "--", "-1000", "1"}, "-520.00"},
      {{"1000", "--calc", "nand", "-1"}, "-520.00"},
  };
  // clang-format on
  for (const operand_case& c : cases) {
    const program_run run = run_program(c.args);
    EXPECT_EQ(run.exit_code, 0) << c.args[2];
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), std::string(" Частота равна =") + c.frequency + "Hz") << c.args[2];
  }
}

TEST(UsageErrors, ABadArgumentComesBackAsItCame) {
  // The user's bytes are not taken for code page 866.
  const program_run run = run_program({"--calc", "мост", "1", "1"}, {{"LANG", "ru_RU.UTF-8"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, with_kinds("zor: неизвестный ВИД 'мост' ({kinds}); справка: zor --help\n"));
}

// Nothing of an argument acts on the terminal that shows the message:
// control characters, the C1 controls and bytes that are no UTF-8 come back
// escaped, and so does the backslash, so that the escapes read one way.
TEST(UsageErrors, ControlCharactersAndBrokenBytesComeBackEscaped) {
  // clang-format off
  const usage_case cases[] = {
      {{"--calc", "\x1b[31mRED", "1", "1"}, "zor: unknown KIND '\\e[31mRED' ({kinds}); see 'zor --help'\n"},
      {{"--\x01\x7f"}, "zor: unknown option '--\\x01\\x7f'; see 'zor --help'\n"},
      {{"--calc", "nand", "1", "1", "a\tb\r\n\\"}, "zor: unexpected argument 'a\\tb\\r\\n\\\\'; see 'zor --help'\n"},
      {{"--calc", "\xff\xc0\xb1\xed\xa0\x80" "é\xc2\x9b\xe2\x82"}, "zor: unknown KIND '\\xff\\xc0\\xb1\\xed\\xa0\\x80é\\xc2\\x9b\\xe2\\x82' ({kinds}); see 'zor --help'\n"},
  };
  // clang-format on
  for (const usage_case& c : cases) {
    const program_run run = run_program(c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, with_kinds(c.line));
  }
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

class Locales : public russian_locales {};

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
  EXPECT_EQ(failed.out, std::string("Ошибка выполнения 106 по адресу 0001:0040.\n"_cp866));

  const program_run usage = run_program({"-q"}, in("ru_RU.IBM866"));
  EXPECT_EQ(usage.err, std::string("zor: неизвестный ключ '-q'; справка: zor --help\n"_cp866));
  // Every byte from 128 up is a character here; the control bytes are not.
  const program_run escaped = run_program({"--calc", "\xe0\x9b\x1b", "1", "1"}, in("ru_RU.IBM866"));
  EXPECT_EQ(escaped.err, std::string("zor: неизвестный ВИД '"_cp866) + "\xe0\x9b\\e" +
                             with_kinds(std::string("' ({kinds}); справка: zor --help\n"_cp866)));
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
      {{{"LANGUAGE", "ru"}}, false},                  // and no locale is C
      {{{"LC_ALL", "POSIX"}, {"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "ru"}}, false},
      // Its first language that the program has counts; one it lacks is
      // passed over, and a list of none leaves the messages in English.
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "de:ru"}}, true},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de_AT:fr::ru_UA.UTF-8@x:en"}}, true},
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "de"}}, false},
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "C:ru"}}, false},
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", ""}}, true},   // empty is unset
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "rus:en"}}, false},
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

// A closed standard output is no place to write to: the output fails as on a
// full device, though the descriptor is filled at the start. A run-time
// error keeps its own code; its message goes nowhere.
TEST(Output, ClosedStandardOutputFailsLikeAFullOne) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--calc", "nand", "1000", "1"},
                                               std::vector<std::string>{"--help"}, std::vector<std::string>{"-V"}}) {
    const program_run run = run_program(args, {{"LANG", "C.UTF-8"}}, {.stdout_closed = true});
    EXPECT_EQ(run.exit_code, 1) << args[0];
    EXPECT_EQ(run.err, "zor: cannot write the output: Bad file descriptor\n") << args[0];
  }
  const program_run failed = run_program({"--calc", "nand", "0", "1"}, {{"LANG", "C.UTF-8"}}, {.stdout_closed = true});
  EXPECT_EQ(failed.exit_code, 200);
  EXPECT_EQ(failed.err, "");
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
    // In the language of every other message: English here, the system's
    // reason too.
    EXPECT_TRUE(run.err.starts_with("zor: no terminal: /dev/tty: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const program_run russian = run_program({}, {{"LANG", "ru_RU.UTF-8"}});
  EXPECT_EQ(russian.exit_code, 1);
  EXPECT_TRUE(russian.err.starts_with("zor: нет терминала: /dev/tty: ")) << russian.err;
}

}  // namespace
}  // namespace zor::testing
