// The generators, one record each: what the command line calls it, its
// screen and drawing, the menu and keys that open it, its formula with its
// factor, its line in the help, and for the designer the closed forms of its
// formula. The screens, the flow, the command line, the designer and every
// test, bench and fuzz list read this table; a new generator is a record
// here and its drawing, and when no formula fits it, a formula of its own.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "calc/drawings.hpp"
#include "calc/formulas.hpp"
#include "calc/generator_record.hpp"
#include "num/extended.hpp"
#include "text/cp866.hpp"

namespace zor {

// One per record of the table below, in the same order: those with a
// screen first.
enum class generator : unsigned char {
  nand,
  nor,
  inverter,
  ne555,
  multivibrator,
  ne555_astable,
  ne555_astable_diode,
  ne555_monostable
};

namespace generator_texts {

// The screens' shared lines.
inline constexpr auto empty_line = ""_cp866;
inline constexpr auto one_blank = " "_cp866;

inline constexpr auto r1_prompt = "R1(в Омах)= "_cp866;
inline constexpr auto c1_prompt = "C1(в микроФарадах)= "_cp866;
inline constexpr auto r1_prompt_om = "R1(в Омах-Om)= "_cp866;
inline constexpr auto c1_prompt_mkf = "C1(в микроФарадах-mkF)= "_cp866;

// The two closing lines: the same words, indented as each screen has them.
inline constexpr auto back_to_menu = "      Если хотите вернутья в меню, нажмите Y."_cp866;
inline constexpr auto leave = "      Если хотите покинуть программу, нажмите любую другую клавишу..."_cp866;
inline constexpr auto inverter_back_to_menu = " Если хотите вернутья в меню, нажмите Y."_cp866;
inline constexpr auto inverter_leave = "        Если хотите покинуть программу, нажмите любую другую клавишу..."_cp866;
inline constexpr auto multivibrator_back_to_menu = "               Если хотите вернутья в меню, нажмите Y."_cp866;
inline constexpr auto multivibrator_leave =
    "               Если хотите покинуть программу, нажмите любую другую клавишу..."_cp866;

// Each generator's own: its title, its menu keys and line, its help.
inline constexpr auto nand_title = "            Вы выбрали генератор на лог. элементе 2И-НЕ"_cp866;
inline constexpr auto nor_title = "            Вы выбрали генератор на лог. элементе 2ИЛИ-НЕ"_cp866;
inline constexpr auto inverter_title = "            Вы выбрали генератор на лог. элементе НЕ"_cp866;
inline constexpr auto ne555_title = "                   Генетатор на 555 таймере:"_cp866;
inline constexpr auto multivibrator_title = "                   Рассчет симметричного мультивибратора."_cp866;
inline constexpr auto nand_keys = "aAФф"_cp866;
inline constexpr auto nand_help = "RC-генератор на элементах 2И-НЕ"_cp866;
inline constexpr auto nor_keys = "bBИи"_cp866;
inline constexpr auto nor_help = "RC-генератор на элементах 2ИЛИ-НЕ"_cp866;
inline constexpr auto inverter_keys = "cCСс"_cp866;
inline constexpr auto inverter_help = "RC-генератор на элементах НЕ"_cp866;
inline constexpr auto ne555_keys = "nNТт"_cp866;
inline constexpr auto ne555_menu_line = "      N-Рассчет генератора на NE555;"_cp866;
inline constexpr auto ne555_help = "генератор на таймере NE555"_cp866;
inline constexpr auto multivibrator_keys = "sSЫы"_cp866;
inline constexpr auto multivibrator_menu_line = "      S-Рассчёт симметричного мультивибратора;"_cp866;
inline constexpr auto multivibrator_help = "симметричный мультивибратор на двух транзисторах"_cp866;
inline constexpr auto ne555_astable_help = "мультивибратор на таймере NE555 с R1 и R2"_cp866;
inline constexpr auto ne555_astable_diode_help = "мультивибратор на NE555 с диодом параллельно R2"_cp866;
inline constexpr auto ne555_monostable_help = "ждущий мультивибратор на NE555: импульс 1,1 R1 C1"_cp866;

}  // namespace generator_texts

namespace screens {

using namespace generator_texts;

inline constexpr calculator_screen nand{
    .title = nand_title,
    .third_line = one_blank,
    .drawing = drawings::nand_drawing,
    .r1_prompt = r1_prompt,
    .c1_prompt = c1_prompt,
    .back_to_menu_line = back_to_menu,
    .leave_line = leave,
};
inline constexpr calculator_screen nor{
    .title = nor_title,
    .third_line = one_blank,
    .drawing = drawings::nor_drawing,
    .r1_prompt = r1_prompt,
    .c1_prompt = c1_prompt,
    .back_to_menu_line = back_to_menu,
    .leave_line = leave,
};
inline constexpr calculator_screen inverter{
    .title = inverter_title,
    .third_line = one_blank,
    .drawing = drawings::not_drawing,
    .r1_prompt = r1_prompt_om,
    .c1_prompt = c1_prompt_mkf,
    .back_to_menu_line = inverter_back_to_menu,
    .leave_line = inverter_leave,
};
inline constexpr calculator_screen ne555{
    .title = ne555_title,
    .third_line = empty_line,
    .drawing = drawings::ne555_drawing,
    .r1_prompt = r1_prompt,
    .c1_prompt = c1_prompt,
    .back_to_menu_line = back_to_menu,
    .leave_line = leave,
};
inline constexpr calculator_screen multivibrator{
    .title = multivibrator_title,
    .third_line = empty_line,
    .drawing = drawings::mv_drawing,
    .r1_prompt = r1_prompt_om,
    .c1_prompt = c1_prompt_mkf,
    .back_to_menu_line = multivibrator_back_to_menu,
    .leave_line = multivibrator_leave,
};

}  // namespace screens

// The table. Each factor is the extended value nearest to its decimal,
// written as sign and biased exponent, then significand.
inline constexpr generator_record generator_table[] = {
    {
        .kind = generator::nand,
        .name = "nand",
        .screen = screens::nand,
        .choice = {.on = menu::gates, .keys = generator_texts::nand_keys},
        .formula = &frequency_first,
        .factor = extended::from_bits(0x3FFE, 0x851EB851EB851EB8),
        .factor_text = "0.52",
        .help_english = "RC generator on two-input NAND gates",
        .help_russian = generator_texts::nand_help,
    },
    {
        .kind = generator::nor,
        .name = "nor",
        .screen = screens::nor,
        .choice = {.on = menu::gates, .keys = generator_texts::nor_keys},
        .formula = &frequency_first,
        .factor = extended::from_bits(0x3FFD, 0xE147AE147AE147AE),
        .factor_text = "0.44",
        .help_english = "RC generator on two-input NOR gates",
        .help_russian = generator_texts::nor_help,
    },
    {
        .kind = generator::inverter,
        .name = "not",
        .screen = screens::inverter,
        .choice = {.on = menu::gates, .keys = generator_texts::inverter_keys},
        .formula = &frequency_first,
        .factor = extended::from_bits(0x3FFD, 0xF5C28F5C28F5C28F),
        .factor_text = "0.48",
        .help_english = "RC generator on inverters",
        .help_russian = generator_texts::inverter_help,
    },
    {
        .kind = generator::ne555,
        .name = "ne555",
        .screen = screens::ne555,
        .choice = {.on = menu::main,
                   .keys = generator_texts::ne555_keys,
                   .line = generator_texts::ne555_menu_line,
                   .row = 14},
        .formula = &frequency_first,
        .factor = extended::from_bits(0x3FFE, 0xB8D4FDF3B645A1CB),
        .factor_text = "0.722",
        .help_english = "generator on the NE555 timer",
        .help_russian = generator_texts::ne555_help,
    },
    {
        .kind = generator::multivibrator,
        .name = "multivibrator",
        .screen = screens::multivibrator,
        .choice = {.on = menu::main,
                   .keys = generator_texts::multivibrator_keys,
                   .line = generator_texts::multivibrator_menu_line,
                   .row = 13},
        .formula = &period_first,
        .factor = extended::from_bits(0x3FFE, 0xB16872B020C49BA6),
        .factor_text = "0.693",
        .help_english = "symmetric two-transistor multivibrator",
        .help_russian = generator_texts::multivibrator_help,
    },
    {
        .kind = generator::ne555_astable,
        .name = "ne555-astable",
        .screen = {},
        .choice = {},
        .formula = &two_resistor_astable,
        .factor = extended::from_bits(0x3FFE, 0xB16872B020C49BA6),
        .factor_text = "0.693",
        .help_english = "NE555 astable with R1 and R2",
        .help_russian = generator_texts::ne555_astable_help,
    },
    {
        .kind = generator::ne555_astable_diode,
        .name = "ne555-astable-diode",
        .screen = {},
        .choice = {},
        .formula = &diode_astable,
        .factor = extended::from_bits(0x3FFE, 0xB16872B020C49BA6),
        .factor_text = "0.693",
        .help_english = "NE555 astable with a diode across R2",
        .help_russian = generator_texts::ne555_astable_diode_help,
    },
    {
        .kind = generator::ne555_monostable,
        .name = "ne555-monostable",
        .screen = {},
        .choice = {},
        .formula = &one_shot,
        .factor = extended::from_bits(0x3FFF, 0x8CCCCCCCCCCCCCCD),  // 1.1
        .factor_text = "1.1",
        .help_english = "NE555 monostable: a pulse of 1.1 R1 C1",
        .help_russian = generator_texts::ne555_monostable_help,
    },
};

// The table's checks: the kinds in their order, those with a screen first,
// and for every screen a menu and the screens' arithmetic.
constexpr std::size_t count_with_screens() {
  std::size_t n = 0;
  while (n < std::size(generator_table) && generator_table[n].has_screen()) ++n;
  return n;
}

constexpr bool table_in_order() {
  for (std::size_t i = 0; i < std::size(generator_table); ++i) {
    const generator_record& g = generator_table[i];
    if (static_cast<std::size_t>(g.kind) != i) return false;
    if (g.has_screen() != (i < count_with_screens())) return false;
    if (g.has_screen() && (g.formula->sites.empty() || g.choice.on == menu::none)) return false;
  }
  return true;
}
static_assert(table_in_order(), "the records go in the order of their kinds, those with a screen first");

// The generators with a screen, which --calc also computes.
inline constexpr std::span<const generator_record> generators{generator_table, count_with_screens()};

// Found by its kind's place, which the check above keeps true.
constexpr const generator_record& record_of(generator g) { return generator_table[static_cast<std::size_t>(g)]; }

// The generator with a screen whose name is `name`, or none.
constexpr const generator_record* generator_named(std::string_view name) {
  for (const generator_record& g : generators) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

}  // namespace zor
