#include "flow/screens.hpp"

#include <cstddef>
#include <string_view>

#include "calc/generators.hpp"
#include "calc/shared_texts.hpp"
#include "console/console.hpp"
#include "text/cp866.hpp"

// Each screen is its fixed list of console calls; the row comments give the
// row each line lands on.

namespace zor {
namespace {

// The main menu's line of the generator it offers on `row`; empty, which
// only moves the cursor, where none stands.
std::string_view main_menu_line(int row) {
  for (const generator_record& g : generators) {
    if (g.choice.on == menu::main && g.choice.row == row) return g.choice.line;
  }
  return {};
}

// The generators' lines stand below the L line, on the rows up to the
// prompt's, one a row.
constexpr bool main_menu_rows_apart() {
  for (std::size_t i = 0; i < generators.size(); ++i) {
    const menu_choice& c = generators[i].choice;
    if (c.on != menu::main) continue;
    if (c.row < 13 || c.row > 17) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (generators[j].choice.on == menu::main && generators[j].choice.row == c.row) return false;
    }
  }
  return true;
}
static_assert(main_menu_rows_apart(), "each generator on the main menu has a row of its own");

}  // namespace

void draw_banner() {
  set_back_color(1);
  clear_window();
  move_cursor(1, 8);
  set_text_color(10);
  write_line("      _____________________________________________________________________"_cp866);   // row 8
  write_line("     |                                                                     |"_cp866);  // row 9
  write_line("     | ZOR.EXE V1.1.         Страница проекта: смотрите файл README        |"_cp866);  // row 10
  write_line("     | (C) Авторы программы zor. Распространяется свободно, без гарантий.  |"_cp866);  // row 11
  write_line("     | Нашли ошибку или есть вопрос? Напишите нам в трекер задач проекта,  |"_cp866);  // row 12
  write_line("     | адрес трекера указан на странице проекта. Ответим обязательно!      |"_cp866);  // row 13
  write_line("     | Если программа вам пригодилась, поддержите её пожертвованием:       |"_cp866);  // row 14
  write_line("     | как это сделать, рассказано на странице проекта. Спасибо!           |"_cp866);  // row 15
  write_line("     |_____________________________________________________________________|"_cp866);  // row 16
  set_text_color(12);
  move_cursor(1, 5);
  write_line(any_key_text);  // row 5
  move_cursor(1, 20);
  write_line(any_key_text);  // row 20
}

// Drawn on the background in force, the banner's blue.
void draw_instructions() {
  clear_window();
  set_text_color(11);
  move_cursor(10, 5);
  write_line();                                                                   // row 5
  write_line("      Программа по рассчету распространённых генераторов."_cp866);  // row 6
  write_line("      Пожайлуста, внимательно прочитайте инстукцию"_cp866);         // row 7
  set_text_color(14);
  write_line();                                                                                 // row 8
  write_line("                                Инструкция"_cp866);                               // row 9
  write_line("      1. Будут перечисленны команды - на клавиатуре нажмите букву, "_cp866);      // row 10
  write_line("         указывающую на команду!"_cp866);                                         // row 11
  write_line("      2. Нажимать следует с отключённым CapsLock (т.е. мелким шрифтом)"_cp866);   // row 12
  write_line("      3. Вводить номиналы элементов необходимо так: Омы и микроФарады! "_cp866);  // row 13
  write_line("      4. В полях ввода не вводить никаких букв!!! Это Табу :)"_cp866);            // row 14
  write_line("      5. Прогрммама понимает только английский. Думаю, вы поняли!"_cp866);        // row 15
  write_line("      6. Не нажимайте ничего, кроме указанных клавиш - будет CLOSE!!!"_cp866);    // row 16
  write_line();                                                                                 // row 17
  write_line();                                                                                 // row 18
  set_text_color(10);
  write_line("    Для вызова таблицы множителей нажмите T. Для продолжения нажмите Enter."_cp866);  // row 19
  set_text_color(11);
}

// The heading and legend take the text colour in force: light red after a
// wrong-key message on the instruction page, light cyan otherwise.
void draw_prefix_table() {
  clear_window();
  move_cursor(1, 5);
  write_line("       Таблица множителей и приставок для образования десятичных едениц:"_cp866);  // row 5
  write_line();                                                                                  // row 6
  write_line("            1-Десятичный множитель; 2-Русская приставка;"_cp866);                  // row 7
  write_line("            3-Международная приставка; 4-Русское обозначение"_cp866);              // row 8
  write_line("                   5-Международное обозначение."_cp866);                           // row 9
  write_line();                                                                                  // row 10
  set_text_color(13);
  write_line("                 ╔════════╦════════╦════════╦═════╦═════╗"_cp866);     // row 11
  write_line("                 ║  1     ║   2    ║   3    ║  4  ║  5  ║   "_cp866);  // row 12
  write_line("                 ║        ║        ║        ║     ║     ║   "_cp866);  // row 13
  write_line("                 ║ 10^3   ║  кило  ║  kilo  ║  к  ║  k  ║   "_cp866);  // row 14
  write_line("                 ║ 10^6   ║  мега  ║  Mega  ║  М  ║  M  ║ "_cp866);    // row 15
  write_line("                 ║ 10^-12 ║  пико  ║  pico  ║  п  ║  p  ║ "_cp866);    // row 16
  write_line("                 ║ 10^-9  ║  нано  ║  nano  ║  н  ║  n  ║ "_cp866);    // row 17
  write_line("                 ║ 10^-6  ║  микро ║  micro ║  мк ║  m  ║ "_cp866);    // row 18
  write_line("                 ╚════════╩════════╩════════╩═════╩═════╝"_cp866);     // row 19
  write_line();                                                                      // row 20
  write_line(any_key_text);                                                          // row 21
}

// Sets blue again, whatever background a quit dialog left in force.
void draw_main_menu() {
  set_text_color(11);
  set_back_color(1);
  clear_window();
  move_cursor(20, 10);
  write_line("     Выберите одно из действий ниже:"_cp866);                 // row 10, from column 20
  write_line();                                                             // row 11
  write_line("      L-Рассчёт генератора на логических элементах;"_cp866);  // row 12
  for (int row = 13; row <= 17; ++row) write_line(main_menu_line(row));     // the generators' own
  set_text_color(12);
  write_line("         Если хотите покинуть программу, нажмите любую другую клавишу..."_cp866);  // row 18
}

// Schemes a (left), c (right) and b (middle, below); drawn on the background
// in force.
void draw_gate_menu() {
  set_text_color(11);
  clear_window();
  write_line();                                                                                      // row 1
  write_line("             Генераторы на CMOS (КМОП) логических элементах:              "_cp866);    // row 2
  write_line("                                                      "_cp866);                        // row 3
  write_line("        Пожайлуста, выберите одну из схем и нажмите её букву:    "_cp866);             // row 4
  write_line("                                                      "_cp866);                        // row 5
  write_line("            C1                                         C1  "_cp866);                   // row 6
  write_line("    ┌───────┤├───────┐                         ┌───────┤├───────┐   "_cp866);          // row 7
  write_line("    │                │                         │                │        "_cp866);     // row 8
  write_line("    │ ┌────┐   ┌────┐│                         │ ┌────┐   ┌────┐│        "_cp866);     // row 9
  write_line("    ├─┤   &│ ┌─┤   &││                         ├─┤ 1  │ ┌─┤ 1  ││        "_cp866);     // row 10
  write_line("    │ │    ¤─┤ │    ¤┴──►                      │ │    ¤─┤ │    ¤┴──►        "_cp866);  // row 11
  write_line("    ├─┤    │ ├─┤    │              C1          │ └────┘ │ └────┘ "_cp866);             // row 12
  write_line("    │ └────┘ │ └────┘      ┌───────┤├───────┐  │ ┌────┐ │  c  "_cp866);                // row 13
  write_line("    │ ┌────┐ │             │                │  └─┤ R1 ├─┘   "_cp866);                  // row 14
  write_line("    └─┤ R1 ├─┘ a           │ ┌────┐   ┌────┐│    └────┘ "_cp866);                      // row 15
  write_line("      └────┘               ├─┤   &│ ┌─┤   &││       "_cp866);                          // row 16
  write_line("                           │ │    ¤─┤ │    ¤┴──►  "_cp866);                            // row 17
  write_line("                           ├─┤    │ ├─┤    │       "_cp866);                           // row 18
  write_line("                           │ └────┘ │ └────┘       "_cp866);                           // row 19
  write_line("                           │ ┌────┐ │  b            "_cp866);                          // row 20
  write_line("                           └─┤ R1 ├─┘              "_cp866);                           // row 21
  write_line("                             └────┘                "_cp866);                           // row 22
  write_line("                                                      "_cp866);                        // row 23
}

// A green box over the screen in place; the window is the whole screen
// again afterwards, the box's colours stay in force.
void draw_quit_dialog() {
  set_window(20, 7, 65, 20);
  set_back_color(2);
  clear_window();
  set_text_color(12);
  write_line();                                                       // row 7
  write_line();                                                       // row 8
  write_line("  Вы действительно хотите покинуть программу?"_cp866);  // row 9
  write_line();                                                       // row 10
  write_line();                                                       // row 11
  write_line("     Для перехода в меню нажмите- Y;"_cp866);           // row 12
  write_line();                                                       // row 13
  write_line("     Для выхода нажмите- X.   "_cp866);                 // row 14
  set_window(1, 1, 80, 25);
}

}  // namespace zor
