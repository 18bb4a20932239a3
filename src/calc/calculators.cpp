#include "calc/calculators.hpp"

#include <span>
#include <string_view>

#include "calc/calculation.hpp"
#include "calc/quantities.hpp"
#include "calc/shared_texts.hpp"
#include "console/console.hpp"
#include "entry/number_entry.hpp"
#include "num/fault_sites.hpp"
#include "num/real6.hpp"
#include "text/cp866.hpp"

namespace zor {

namespace {

// clang-format off

// The two-gate drawing, rows 4 to 14 of the NAND screen. The NOR and NOT
// screens differ in the gate symbols of row 8, and the NOT screen joins rows
// 10 and 11 into one.
constexpr auto gate_row4 = "                           C1                     "_cp866;
constexpr auto gate_row5 = "                   ┌───────┤├───────┐       Помощь,  если что...  "_cp866;
constexpr auto gate_row6 = "                   │                │        1mkF=0.000001 F; "_cp866;
constexpr auto gate_row7 = "                   │ ┌────┐   ┌────┐│        1nF=0.000000001 F;"_cp866;
constexpr auto gate_row8 = "                   ├─┤&   │ ┌─┤&   ││        1pF=0.000000000001 F. "_cp866;
constexpr auto gate_row9 = "                   │ │    ¤─┤ │    ¤┴──►     1MOm=1000000 Om;"_cp866;
constexpr auto gate_row10 = "                   ├─┤    │ ├─┤    │         1kOm=1000 Om."_cp866;
constexpr auto gate_row11 = "                   │ └────┘ │ └────┘                     "_cp866;
constexpr auto gate_row12 = "                   │ ┌────┐ │                          "_cp866;
constexpr auto gate_row13 = "                   └─┤ R1 ├─┘                           "_cp866;
constexpr auto gate_row14 = "                     └────┘                               "_cp866;

constexpr auto nor_row8 = "                   ├─┤1   │ ┌─┤1   ││        1pF=0.000000000001 F. "_cp866;
constexpr auto not_row8 = "                   ├─┤   1│ ┌─┤   1││        1pF=0.000000000001 F. "_cp866;
constexpr auto not_row10 = "                   │ └────┘ │ └────┘         1kOm=1000 Om     "_cp866;

constexpr auto ne555_row4 = "                    ▲           "_cp866;
constexpr auto ne555_row5 = "                    │+U                "_cp866;
constexpr auto ne555_row6 = "           ┌────────────────┐        "_cp866;
constexpr auto ne555_row7 = "           │        │ ┌───┐ │        "_cp866;
constexpr auto ne555_row8 = "           │     ┌──┼─┤1k ├─┤        "_cp866;
constexpr auto ne555_row9 = "          ┌┴┐   4│ 8│ └───┘ │        "_cp866;
constexpr auto ne555_row10 = "        R1│ │   ┌┴──┴─┐     │        "_cp866;
constexpr auto ne555_row11 = "          │ │   │     │3    │Out        "_cp866;
constexpr auto ne555_row12 = "          └┬┘  2│     ├─────┴─►      "_cp866;
constexpr auto ne555_row13 = "           ├────┤NE555│5             "_cp866;
constexpr auto ne555_row14 = "           ├────┤     ├───┤├─┐       "_cp866;
constexpr auto ne555_row15 = "           │   6│     │ 0.01 │       "_cp866;
constexpr auto ne555_row16 = "        C1 │    └──┬──┘      │       "_cp866;
constexpr auto ne555_row17 = "      ┌──┤├┘      1│         │       "_cp866;
constexpr auto ne555_row18 = "     ═╧═          ═╧═       ═╧═      "_cp866;

constexpr auto mv_row4 = "                                             U+  "_cp866;
constexpr auto mv_row5 = "                            ┌───┬─────┬───┬───►  "_cp866;
constexpr auto mv_row6 = "                           ┌┴┐ ┌┴┐R2 ┌┴┐ ┌┴┐R4     "_cp866;
constexpr auto mv_row7 = "     Только при:         R1│ │ │ │   │ │ │ │    Помощь, если что... "_cp866;
constexpr auto mv_row8 = "       R2=R3=R;            │ │ │ │ R3│ │ │ │     1mkF=0.000001 F; "_cp866;
constexpr auto mv_row9 = "       C1=C2=C;            └┬┘ └┬┘C1 └┬┘ └┬┘     1nF=0.000000001 F; "_cp866;
constexpr auto mv_row10 = "                            ├────┤├───┤   │      1pF=0.000000000001 F;"_cp866;
constexpr auto mv_row11 = "                            │   │  C2 │   │      1MOm=1000000 Om;"_cp866;
constexpr auto mv_row12 = "                            │   ├───┤├────┤      1kOm=1000 Om."_cp866;
constexpr auto mv_row13 = "                            │   │     │   │      "_cp866;
constexpr auto mv_row14 = "                            │_  │     │  _│      "_cp866;
constexpr auto mv_row15 = R"(                              \┤│     │├/        )"_cp866;
constexpr auto mv_row16 = "                               ├┘     └┤         "_cp866;
constexpr auto mv_row17 = "                             _▼┤       ├▼_       "_cp866;
constexpr auto mv_row18 = "                            │             │      "_cp866;
constexpr auto mv_row19 = "                           ═╧═           ═╧═     "_cp866;

// clang-format on

constexpr std::string_view nand_drawing[] = {
    gate_row4,  gate_row5,  gate_row6,  gate_row7,  gate_row8,  gate_row9,
    gate_row10, gate_row11, gate_row12, gate_row13, gate_row14,
};
constexpr std::string_view nor_drawing[] = {
    gate_row4,  gate_row5,  gate_row6,  gate_row7,  nor_row8,   gate_row9,
    gate_row10, gate_row11, gate_row12, gate_row13, gate_row14,
};
constexpr std::string_view not_drawing[] = {
    gate_row4, gate_row5, gate_row6, gate_row7, not_row8, gate_row9, not_row10, gate_row12, gate_row13, gate_row14,
};
constexpr std::string_view ne555_drawing[] = {
    ne555_row4,  ne555_row5,  ne555_row6,  ne555_row7,  ne555_row8,  ne555_row9,  ne555_row10, ne555_row11,
    ne555_row12, ne555_row13, ne555_row14, ne555_row15, ne555_row16, ne555_row17, ne555_row18,
};
constexpr std::string_view mv_drawing[] = {
    mv_row4,  mv_row5,  mv_row6,  mv_row7,  mv_row8,  mv_row9,  mv_row10, mv_row11,
    mv_row12, mv_row13, mv_row14, mv_row15, mv_row16, mv_row17, mv_row18, mv_row19,
};

constexpr auto empty_line = ""_cp866;
constexpr auto one_blank = " "_cp866;

constexpr auto r1_prompt = "R1(в Омах)= "_cp866;
constexpr auto c1_prompt = "C1(в микроФарадах)= "_cp866;
constexpr auto r1_prompt_om = "R1(в Омах-Om)= "_cp866;
constexpr auto c1_prompt_mkf = "C1(в микроФарадах-mkF)= "_cp866;

// The two closing lines: the same words, indented as each screen has them.
constexpr auto back_to_menu = "      Если хотите вернутья в меню, нажмите Y."_cp866;
constexpr auto leave = "      Если хотите покинуть программу, нажмите любую другую клавишу..."_cp866;
constexpr auto inverter_back_to_menu = " Если хотите вернутья в меню, нажмите Y."_cp866;
constexpr auto inverter_leave = "        Если хотите покинуть программу, нажмите любую другую клавишу..."_cp866;
constexpr auto multivibrator_back_to_menu = "               Если хотите вернутья в меню, нажмите Y."_cp866;
constexpr auto multivibrator_leave =
    "               Если хотите покинуть программу, нажмите любую другую клавишу..."_cp866;

struct calculator {
  std::string_view title;
  std::string_view third_line;
  std::span<const std::string_view> drawing;
  std::string_view r1_prompt;
  std::string_view c1_prompt;
  generator kind;
  std::string_view back_to_menu_line;
  std::string_view leave_line;
};

constexpr auto nand_title = "            Вы выбрали генератор на лог. элементе 2И-НЕ"_cp866;
constexpr auto nor_title = "            Вы выбрали генератор на лог. элементе 2ИЛИ-НЕ"_cp866;
constexpr auto not_title = "            Вы выбрали генератор на лог. элементе НЕ"_cp866;
constexpr auto ne555_title = "                   Генетатор на 555 таймере:"_cp866;
constexpr auto mv_title = "                   Рассчет симметричного мультивибратора."_cp866;

constexpr calculator nand_screen{
    .title = nand_title,
    .third_line = one_blank,
    .drawing = nand_drawing,
    .r1_prompt = r1_prompt,
    .c1_prompt = c1_prompt,
    .kind = generator::nand,
    .back_to_menu_line = back_to_menu,
    .leave_line = leave,
};
constexpr calculator nor_screen{
    .title = nor_title,
    .third_line = one_blank,
    .drawing = nor_drawing,
    .r1_prompt = r1_prompt,
    .c1_prompt = c1_prompt,
    .kind = generator::nor,
    .back_to_menu_line = back_to_menu,
    .leave_line = leave,
};
constexpr calculator inverter_screen{
    .title = not_title,
    .third_line = one_blank,
    .drawing = not_drawing,
    .r1_prompt = r1_prompt_om,
    .c1_prompt = c1_prompt_mkf,
    .kind = generator::inverter,
    .back_to_menu_line = inverter_back_to_menu,
    .leave_line = inverter_leave,
};
constexpr calculator ne555_screen{
    .title = ne555_title,
    .third_line = empty_line,
    .drawing = ne555_drawing,
    .r1_prompt = r1_prompt,
    .c1_prompt = c1_prompt,
    .kind = generator::ne555,
    .back_to_menu_line = back_to_menu,
    .leave_line = leave,
};
constexpr calculator multivibrator_screen{
    .title = mv_title,
    .third_line = empty_line,
    .drawing = mv_drawing,
    .r1_prompt = r1_prompt_om,
    .c1_prompt = c1_prompt_mkf,
    .kind = generator::multivibrator,
    .back_to_menu_line = multivibrator_back_to_menu,
    .leave_line = multivibrator_leave,
};

// Writes the prompt and stores the number typed after it; the prompt is on
// the screen before the first key is read.
void prompt_and_store(std::string_view prompt, Real6& quantity, fault_site store_site) {
  write_text(prompt_prefix);
  write_text(prompt);
  quantity = pack_real6(read_number(), store_site);
}

void run_calculator(const calculator& c) {
  set_text_color(11);
  clear_window();
  write_line(empty_line);
  write_line(c.title);
  write_line(c.third_line);
  for (std::string_view row : c.drawing) write_line(row);
  write_line(empty_line);

  prompt_and_store(c.r1_prompt, r1_ohms, sites::store_r1_ohms);
  prompt_and_store(c.c1_prompt, c1_microfarads, sites::store_c1_microfarads);
  calculate(c.kind);

  write_line(frequency_line());
  write_line(period_line());
  write_line(empty_line);

  set_text_color(10);
  write_line(c.back_to_menu_line);
  set_text_color(12);
  write_line(empty_line);
  write_line(c.leave_line);
}

}  // namespace

void calc_nand() { run_calculator(nand_screen); }
void calc_nor() { run_calculator(nor_screen); }
void calc_not() { run_calculator(inverter_screen); }
void calc_ne555() { run_calculator(ne555_screen); }
void calc_multivibrator() { run_calculator(multivibrator_screen); }

}  // namespace zor
