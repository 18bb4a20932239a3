// The designer as its callers see it: its texts in both languages and in
// code page 866, its modes, and its usage errors.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "calc/generators.hpp"
#include "design/design.hpp"
#include "design/format.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

// The designer's output without the lines on the simulated band that end
// every result, which the netlist's tests check.
design_outcome design(const std::vector<std::string>& args, language lang = language::english,
                      encoding e = encoding::utf8) {
  design_outcome d = run_design(args, lang, e);
  if (const auto band = d.output.rfind("\n\n");
      band != std::string::npos && d.error.empty() && !d.output.starts_with("\n")) {
    d.output.resize(band + 1);
  }
  return d;
}

TEST(DesignText, AllPartsGivenInEnglish) {
  const design_outcome d = design({"nand", "--r1", "4k7", "--c1", "100n"});
  EXPECT_EQ(d.exit_code, 0);
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(d.output,
            "nand: RC generator on two-input NAND gates\n"
            "R1 = 4.7 kΩ (E24), tolerance 5 %\n"
            "C1 = 100 nF (E6), tolerance 20 %\n"
            "\n"
            "           value      min       max\n"
            "frequency  1.106 kHz  878.1 Hz  1.456 kHz\n"
            "period     903.8 µs   686.9 µs  1.139 ms\n");
}

TEST(DesignText, AllPartsGivenInRussian) {
  const std::string russian =
      "nand: RC-генератор на элементах 2И-НЕ\n"
      "R1 = 4,7 кОм (E24), допуск 5 %\n"
      "C1 = 100 нФ (E6), допуск 20 %\n"
      "\n"
      "         значение   мин.       макс.\n"
      "частота  1,106 кГц  878,1 Гц   1,456 кГц\n"
      "период   903,8 мкс  686,9 мкс  1,139 мс\n";
  EXPECT_EQ(design({"nand", "--r1", "4,7 кОм", "--c1", "0,1 мкФ"}, language::russian).output, russian);
  // In code page 866 the same letters, as that code page's bytes, and the
  // arguments in its bytes too.
  const std::string r1 = std::string("4,7 кОм"_cp866), c1 = std::string("0,1 мкФ"_cp866);
  const design_outcome cp = design({"nand", "--r1", r1, "--c1", c1}, language::russian, encoding::cp866);
  std::string expected;
  for (std::size_t i = 0; i < russian.size();) {
    const long c = cp866::decode_utf8(russian, i);
    expected += static_cast<char>(c == '\n' ? '\n' : cp866::from_unicode(static_cast<char32_t>(c)));
  }
  EXPECT_EQ(cp.output, expected);
}

TEST(DesignText, APartOffTheSeriesSaysSo) {
  const design_outcome d = design({"multivibrator", "--r1", "4.75k", "--c1", "2u2", "--series", "E96"});
  EXPECT_NE(d.output.find("R1 = 4.75 kΩ (E96), tolerance 1 %\nC1 = 2.2 µF (E6)"), std::string::npos) << d.output;
  const design_outcome off = design({"multivibrator", "--r1", "4.75k", "--c1", "2.3u", "--c-tolerance", "0"});
  EXPECT_NE(off.output.find("R1 = 4.75 kΩ (not in E24), tolerance 5 %\nC1 = 2.3 µF (not in E6), tolerance 0 %"),
            std::string::npos)
      << off.output;
}

TEST(DesignText, EnglishInCodePage866HasNoMicroOrOmega) {
  const design_outcome d = design({"nand", "--r1", "4k7", "--c1", "100n"}, language::english, encoding::cp866);
  EXPECT_NE(d.output.find("R1 = 4.7 kohm (E24)"), std::string::npos) << d.output;
  EXPECT_NE(d.output.find("903.8 us"), std::string::npos) << d.output;
  EXPECT_EQ(d.output.find('?'), std::string::npos) << d.output;
}

TEST(DesignText, AstableWithItsTimesAndDuty) {
  const design_outcome d = design({"ne555-astable", "--r1", "1k", "--r2", "10k", "--c1", "100n"});
  EXPECT_EQ(d.output,
            "ne555-astable: NE555 astable with R1 and R2\n"
            "R1 = 1 kΩ (E24), R2 = 10 kΩ (E24), tolerance 5 %\n"
            "C1 = 100 nF (E6), tolerance 20 %\n"
            "\n"
            "           value     min       max\n"
            "frequency  687.1 Hz  545.4 Hz  904.1 Hz\n"
            "period     1.455 ms  1.106 ms  1.834 ms\n"
            "high time  762.3 µs\n"
            "low time   693.0 µs\n"
            "duty       52.38 %   52.16 %   52.62 %\n");
}

TEST(DesignText, MissingPartWithItsNeighbours) {
  const design_outcome d = design({"ne555", "--freq", "1k", "--c1", "10n"});
  EXPECT_EQ(d.output,
            "ne555: NE555 with one resistor R1 from the output, 1k pull-up\n"
            "target: 1.000 kHz\n"
            "R1: E24, tolerance 5 %\n"
            "C1 = 10 nF (E6) given, tolerance 20 %\n"
            "R1 exactly = 72.20 kΩ\n"
            "\n"
            "   R1     C1     frequency  freq. error  frequency with tolerances\n"
            "1  75 kΩ  10 nF  962.7 Hz   -3.733 %     764.0 Hz..1.267 kHz\n"
            "2  68 kΩ  10 nF  1.062 kHz  +6.176 %     842.7 Hz..1.397 kHz\n");
  // A missing part whose exact value is a series value has that one.
  const design_outcome exact = design({"nor", "--freq", "2k", "--r1", "10k"});
  EXPECT_NE(exact.output.find("\n1  10 kΩ  22 nF  2.000 kHz  0 %  "), std::string::npos) << exact.output;
  EXPECT_EQ(exact.output.find("\n2  "), std::string::npos) << exact.output;
}

TEST(DesignText, AstableShowsItsDutyWithoutATarget) {
  const design_outcome d = design({"ne555-astable", "--freq", "1k", "--c1", "10n", "--r2", "47k"});
  EXPECT_NE(d.output.find("R1 exactly = 50.30 kΩ\n"), std::string::npos) << d.output;
  EXPECT_NE(d.output.find("\n1  51 kΩ  47 kΩ  10 nF  995.2 Hz   -0.4827 %    67.59 %\n"
                          "   with tolerances: 789.8 Hz..1.309 kHz, 66.46 %..68.74 %\n"),
            std::string::npos)
      << d.output;
}

TEST(DesignText, SearchInRussianOrderedAsTheHelpSays) {
  const std::vector<std::string> args = {"ne555-astable", "--freq",    "1 кГц",   "--duty", "60%",
                                         "--series",      "E12",       "--count", "3",      "--r-range",
                                         "1k:100k",       "--c-range", "1n:1u"};
  // Two lines a row in 80 columns; the copies scaled by a decade folded
  // into the row of the usual parts.
  EXPECT_EQ(design(args, language::russian).output,
            "ne555-astable: мультивибратор на таймере NE555 с R1 и R2\n"
            "нужно: 1,000 кГц, заполнение 60,00 %\n"
            "R1: E12, от 1 кОм до 100 кОм, допуск 10 %\n"
            "R2: E12, от 1 кОм до 100 кОм, допуск 10 %\n"
            "C1: E6, от 1 нФ до 1 мкФ, допуск 20 %\n"
            "\n"
            "   R1       R2      C1     частота    откл. частоты  заполн.  откл. заполн.\n"
            "1  18 кОм   39 кОм  15 нФ  1,002 кГц  +0,2084 %      59,38 %  -0,62 п.п.\n"
            "   с допусками: 759,2 Гц..1,392 кГц, 57,94 %..61,00 %\n"
            "   также ×0,1\n"
            "2  12 кОм   27 кОм  22 нФ  993,8 Гц   -0,6197 %      59,09 %  -0,91 п.п.\n"
            "   с допусками: 752,9 Гц..1,380 кГц, 57,69 %..60,68 %\n"
            "   также ×0,1\n"
            "3  6,8 кОм  12 кОм  47 нФ  996,8 Гц   -0,3177 %      61,04 %  +1,04 п.п.\n"
            "   с допусками: 755,2 Гц..1,384 кГц, 59,41 %..62,86 %\n"
            "также ×k: то же с резисторами × k и C1 / k\n");
  // A wider terminal has a column for each figure.
  const std::string wide = run_design(args, language::english, encoding::utf8, 200).output;
  EXPECT_NE(wide.find("\n1  18 kΩ   39 kΩ  15 nF  1.002 kHz  +0.2084 %    59.38 %  -0.62 pp    759.2 Hz..1.392 kHz  "
                      "      57.94 %..61.00 %\n   also ×0.1\n"),
            std::string::npos)
      << wide;
  for (const language l : {language::english, language::russian}) {
    const std::string narrow = design(args, l).output;
    for (std::size_t start = 0, end; (end = narrow.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LT(width(narrow.substr(start, end - start)), 80u) << narrow.substr(start, end - start);
    }
  }
}

TEST(DesignText, EachKindNamesItsCircuitInRussian) {
  const std::pair<const char*, const char*> headings[] = {
      {"nand", "nand: RC-генератор на элементах 2И-НЕ\n"},
      {"nor", "nor: RC-генератор на элементах 2ИЛИ-НЕ\n"},
      {"not", "not: RC-генератор на элементах НЕ\n"},
      {"ne555", "ne555: NE555 с одним резистором R1 от выхода, подтяжка 1 кОм\n"},
      {"multivibrator",
       "multivibrator: симметричный мультивибратор на двух транзисторах\nR1 означает R2 = R3, а C1 - C1 = C2 на "
       "рисунке экрана\n"},
      {"ne555-astable", "ne555-astable: мультивибратор на таймере NE555 с R1 и R2\n"},
      {"ne555-astable-diode", "ne555-astable-diode: мультивибратор на NE555 с диодом параллельно R2\n"},
      {"ne555-monostable", "ne555-monostable: ждущий мультивибратор на NE555: импульс 1,1 R1 C1\n"},
  };
  for (const auto& [kind, heading] : headings) {
    std::vector<std::string> args = {kind, "--r1", "10k", "--c1", "10n"};
    if (std::string_view(kind).starts_with("ne555-astable")) args.insert(args.end(), {"--r2", "10k"});
    EXPECT_TRUE(design(args, language::russian).output.starts_with(heading)) << kind;
  }
}

// Every line of an answer fits a terminal of 80 columns: headings, part
// lines, warnings, the tables in their narrow form, in both languages.
TEST(DesignText, AnswersFitEightyColumns) {
  const std::vector<std::vector<std::string>> requests = {
      {"nand", "--r1", "1m", "--c1", "470u"},
      {"multivibrator", "--freq", "1e-4"},
      {"ne555", "--freq", "3e6", "--c1", "10p", "--combine"},
      {"ne555-astable", "--freq", "1k", "--duty", "99.99%", "--r-range", "1k:10k", "--combine", "--count", "3"},
      {"ne555-astable", "--freq", "38k", "--duty", "51%", "--r1", "1k", "--c1", "1n"},
      {"ne555-astable-diode", "--freq", "38k", "--duty", "33%", "--series", "E192", "--count", "3"},
      {"ne555-monostable", "--pulse", "1e-9", "--c-range", "1p:1u"},
      {"ne555-monostable", "--pulse", "1.5 s", "--r1", "1M", "--combine"},
  };
  for (const auto& args : requests) {
    for (const language l : {language::english, language::russian}) {
      const design_outcome d = design(args, l);
      ASSERT_EQ(d.exit_code, 0) << args[0] << d.error;
      for (std::size_t start = 0, end; (end = d.output.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LT(width(d.output.substr(start, end - start)), 80u) << d.output.substr(start, end - start);
      }
    }
  }
}

TEST(DesignText, HelpInBothLanguages) {
  const design_outcome en = design({"--help"});
  EXPECT_EQ(en.exit_code, 0);
  EXPECT_NE(en.output.find("zor --design KIND [OPTIONS]"), std::string::npos);
  EXPECT_NE(en.output.find("  ne555                NE555 with one resistor R1"), std::string::npos);
  const design_outcome ru = design({"nand", "--help"}, language::russian, encoding::cp866);
  EXPECT_NE(ru.output.find(std::string("zor --design ВИД [КЛЮЧИ]"_cp866)), std::string::npos);
  EXPECT_EQ(ru.output.find('?'), std::string::npos) << "every character in code page 866";
  // Every line fits a terminal of 80 columns.
  for (const language l : {language::english, language::russian}) {
    const std::string help = design({"--help"}, l).output;
    for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = help.substr(start, end - start);
      EXPECT_LT(width(line), 80u) << line;
    }
  }
}

struct error_case {
  std::vector<std::string> args;
  const char* bad_option;
  const char* message;  // the English line between "zor: " and the pointer to the help
};

void PrintTo(const error_case& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << "[" << a << "] ";
}

class DesignUsage : public ::testing::TestWithParam<error_case> {};

TEST_P(DesignUsage, OneLineExitTwoNothingOnOutput) {
  const error_case& c = GetParam();
  const design_outcome d = design(c.args);
  EXPECT_EQ(d.exit_code, 2);
  EXPECT_EQ(d.output, "");
  EXPECT_EQ(d.bad_option, c.bad_option);
  // "{kinds}" stands for the table's circuits.
  std::string message = c.message;
  std::string kinds;
  for (const generator_record& g : generator_table) kinds += (kinds.empty() ? "" : ", ") + std::string(g.name);
  if (const auto at = message.find("{kinds}"); at != std::string::npos) message.replace(at, 7, kinds);
  EXPECT_EQ(d.error, "zor: " + message + "; see 'zor --design --help'\n");
}

// clang-format off
const error_case errors[] = {
    {{}, "kind", "--design needs KIND ({kinds})"},
    {{"bridge"}, "kind", "unknown KIND 'bridge' ({kinds})"},
    {{"nand", "nor"}, "", "unexpected argument 'nor'"},
    {{"nand", "--r1", "4k7\n1", "--c1", "1n"}, "r1", "--r1 '4k7\\n1': unknown suffix"},
    {{"nand", "--r1", "\x1b[31mRED\x01\xc0\xb1", "--c1", "1n"}, "r1",
     "--r1 '\\e[31mRED\\x01\\xc0\\xb1': not a number"},
    {{"nand", "--frequency", "1k"}, "", "unknown option '--frequency' for --design"},
    {{"nand", "--r", "1k"}, "", "option '--r' is ambiguous: --r1, --r2, --r-range, --r1-range, --r2-range, --r-tolerance"},
    {{"nand", "--freq"}, "freq", "option '--freq' needs a value"},
    {{"nand", "--json=yes"}, "json", "option '--json' takes no value"},
    {{"nand", "--c1", "1n", "--c1", "2n"}, "c1", "--c1 given more than once"},
    {{"nand", "--r1", "", "--c1", "1n"}, "r1", "--r1: the value is empty"},
    {{"nand", "--r1", "4k7", "--c1", "abc"}, "c1", "--c1 'abc': not a number"},
    {{"nand", "--r1", "4q7", "--c1", "1n"}, "r1", "--r1 '4q7': unknown suffix"},
    {{"nand", "--r1", "100nF", "--c1", "1n"}, "r1", "--r1 '100nF': a capacitance, not a resistance"},
    {{"nand", "--freq", "1kOhm", "--c1", "1n"}, "freq", "--freq '1kOhm': a resistance, not a frequency"},
    {{"nand", "--r1", "0", "--c1", "1n"}, "r1", "--r1 '0': must not be zero"},
    {{"nand", "--r1", "-4k7", "--c1", "1n"}, "r1", "--r1 '-4k7': must not be negative"},
    {{"nand", "--r1", "1e31", "--c1", "1n"}, "r1",
     "--r1 '1e31': outside 1e-30 to 1e30 ohms, beyond what the calculation holds"},
    {{"nand", "--r1", "1e-30", "--c1", "1e-30F"}, "",
     "these parts give a time constant outside 1e-36 to 1e36 s, beyond what the calculation holds"},
    {{"nand", "--duty", "60%", "--freq", "1k"}, "duty", "--duty applies to ne555-astable and ne555-astable-diode only"},
    {{"ne555", "--r2", "1k", "--freq", "1k"}, "r2", "--r2 applies to ne555-astable and ne555-astable-diode only"},
    {{"ne555-astable", "--freq", "1k", "--duty", "40%"}, "duty",
     "--duty '40%': this circuit gives only a duty above 50 % and below 100 %"},
    {{"ne555-astable", "--freq", "1k", "--duty", "1"}, "duty",
     "--duty '1': this circuit gives only a duty above 50 % and below 100 %"},
    {{"ne555-astable-diode", "--freq", "1k", "--duty", "96%"}, "duty",
     "--duty '96%': this circuit gives only a duty from 5 % to 95 %"},
    {{"ne555-astable", "--freq", "1k", "--duty", "150"}, "duty",
     "--duty '150': this circuit gives only a duty above 50 % and below 100 %"},
    {{"ne555-monostable", "--freq", "1k"}, "freq", "--freq does not apply to ne555-monostable, which takes --pulse"},
    {{"nand", "--pulse", "1m"}, "pulse", "--pulse applies to ne555-monostable only"},
    {{"ne555-monostable", "--c1", "1n"}, "pulse", "--design needs --pulse unless every part is given"},
    {{"ne555-monostable", "--pulse", "1 kHz", "--c1", "1n"}, "pulse", "--pulse '1 kHz': a frequency, not a time"},
    {{"ne555-monostable", "--r1", "1k", "--c1", "1n", "--pulse", "1m"}, "pulse",
     "--pulse does not apply when every part is given"},
    {{"ne555-astable", "--freq", "1k", "--duty", "40"}, "duty",
     "--duty '40': this circuit gives only a duty above 50 % and below 100 %"},
    {{"nand", "--r1", "4,700", "--c1", "1n"}, "r1",
     "--r1 '4,700' is ambiguous: '4.700' or '4700'? Write either without the comma"},
    {{"nand", "--r1", std::string(10000, '1'), "--c1", "1n"}, "r1",
     "--r1 '1111\u20261111' (10000 characters): more than 40 significant digits"},
    {{"nand", "--r1", "4k7\u202E1", "--c1", "1n"}, "r1", "--r1 '4k7\\u202e1': unknown suffix"},
    {{"nand", "--r1", "1k", "--c1", "1n", "--freq", "1k"}, "freq", "--freq does not apply when every part is given"},
    {{"ne555-astable", "--r1", "1k", "--r2", "1k", "--c1", "1n", "--duty", "0.6"}, "duty",
     "--duty does not apply when every part is given"},
    {{"nand", "--c1", "1n"}, "freq", "--design needs --freq unless every part is given"},
    {{"nand", "--freq", "1k", "--c1", "1n", "--count", "3"}, "count",
     "--count applies only to a search, with two or more parts missing"},
    {{"nand", "--r1", "1k", "--c1", "1n", "--r-range", "1k:2k"}, "r-range",
     "--r-range applies only to a search, with two or more parts missing"},
    {{"ne555-astable", "--freq", "1k", "--r1", "1k", "--r2", "2k", "--r-range", "1k:2k"}, "r-range",
     "--r-range applies only to a search, with two or more parts missing"},
    {{"ne555-astable", "--freq", "1k", "--c1", "1n", "--c-range", "1n:2n"}, "c-range",
     "--c-range applies only when that kind of part is searched for"},
    {{"nand", "--freq", "1k", "--r-range", "1M:1k"}, "r-range", "--r-range '1M:1k': MIN is above MAX"},
    {{"nand", "--freq", "1k", "--r-range", "1k"}, "r-range", "--r-range '1k': a range is MIN:MAX"},
    {{"nand", "--freq", "1k", "--r-range", "1k:"}, "r-range", "--r-range '1k:': a range is MIN:MAX"},
    {{"nand", "--freq", "1k", "--c-range", "1n:1kHz"}, "c-range", "--c-range '1kHz': a frequency, not a capacitance"},
    {{"nand", "--freq", "1k", "--r-range", "1.11k:1.19k"}, "r-range",
     "--r-range '1.11k:1.19k' holds no value of the series"},
    {{"nand", "--freq", "1k", "--series", "E3"}, "series", "--series 'E3': one of E6, E12, E24, E48, E96, E192"},
    {{"nand", "--freq", "1k", "--cap-series", "E48"}, "cap-series", "--cap-series 'E48': one of E3, E6, E12, E24"},
    {{"nand", "--freq", "1k", "--r-tolerance", "100"}, "r-tolerance",
     "--r-tolerance '100': a tolerance from 0 to below 100 %"},
    {{"nand", "--freq", "1k", "--c-tolerance", "-1"}, "c-tolerance", "--c-tolerance '-1': must not be negative"},
    {{"nand", "--freq", "1k", "--count", "0"}, "count", "--count '0': a whole number from 1 to 100"},
    {{"nand", "--freq", "1k", "--count", "101"}, "count", "--count '101': a whole number from 1 to 100"},
    {{"nand", "--freq", "1k", "--count", "2.5"}, "count", "--count '2.5': a whole number from 1 to 100"},
    {{"ne555-astable", "--freq", "1M", "--r2", "10k", "--c1", "100n"}, "freq",
     "--freq '1M': no positive R1 gives this frequency with the given parts"},
    {{"nand", "--freq", "1e30", "--c1", "1e30"}, "freq",
     "--freq '1e30': the parts it needs lie beyond what the calculation holds"},
    {{"ne555-astable", "--freq", "1k", "--series", "E192", "--cap-series", "E24", "--r-range", "1:1e12", "--c-range",
      "1e-20:1"}, "r-range",
     "--r-range and --c-range hold too many combinations for a search (more than 500000 of the parts besides R1)"},
    {{"nand", "--freq", "1k", "--r-range", "1e-30:1e-29", "--c-range", "1e-30F:1e-29F"}, "",
     "no combination within the ranges can be calculated"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Errors, DesignUsage, ::testing::ValuesIn(errors));

TEST(DesignUsage, RussianMessageInCodePage866) {
  const design_outcome d =
      design({"nand", "--r1", std::string("1 кГц"_cp866), "--c1", "1n"}, language::russian, encoding::cp866);
  EXPECT_EQ(d.error,
            std::string("zor: --r1 '1 кГц': это частота, а не сопротивление; справка: zor --design --help\n"_cp866));
}

TEST(DesignOptions, LongNamesAbbreviatedAndWithEquals) {
  const design_outcome a = design({"nand", "--fr=1k", "--c1=10n"});
  const design_outcome b = design({"nand", "--freq", "1k", "--c1", "10n"});
  EXPECT_EQ(a.exit_code, 0);
  EXPECT_EQ(a.output, b.output);
  EXPECT_EQ(design({"nand", "--c", "1n"}).error,
            "zor: option '--c' is ambiguous: --c1, --cap-series, --c-range, --c-tolerance, --count, --combine; see "
            "'zor --design --help'\n");
}

}  // namespace
}  // namespace zor
