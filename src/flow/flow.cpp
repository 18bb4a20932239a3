#include "flow/flow.hpp"

#include <cstdint>
#include <string_view>

#include "calc/calculators.hpp"
#include "console/console.hpp"
#include "flow/screens.hpp"
#include "end/end_of_run.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

// Each command takes the Latin letter in both cases and the Cyrillic letter
// on the same key of the Russian layout, so it works with CapsLock on or off
// and in either layout.
constexpr auto t_keys = "tTЕе"_cp866;
constexpr auto l_keys = "lLДд"_cp866;
constexpr auto s_keys = "sSЫы"_cp866;
constexpr auto n_keys = "nNТт"_cp866;
constexpr auto a_keys = "aAФф"_cp866;
constexpr auto b_keys = "bBИи"_cp866;
constexpr auto c_keys = "cCСс"_cp866;
constexpr auto y_keys = "yYНн"_cp866;
constexpr auto x_keys = "xXЧч"_cp866;
constexpr std::uint8_t enter_key = 13;

bool in(std::string_view key_set, std::uint8_t code) {
  return key_set.find(static_cast<char>(code)) != std::string_view::npos;
}

// The key last read at each wait, kept for the whole run: `menu_key` also
// tells the quit dialog which calculator led to it.
std::uint8_t instructions_key = 0;
std::uint8_t menu_key = 0;
std::uint8_t gate_key = 0;
std::uint8_t answer_key = 0;

enum class state {
  banner,
  instructions,
  instructions_wait,
  prefix_table,
  main_menu,
  menu_wait,
  gate_menu,
  result_wait,
  silent_wait,
  quit_dialog,
};

// Written where the cursor stands, on the background in force; the screen
// is not redrawn, so each further wrong key adds two rows.
void wrong_key_message() {
  set_text_color(12);
  write_line();
  write_line("              Не так нажаль!!!"_cp866);
}

}  // namespace

void run_flow() {
  state current = state::banner;
  state dialog_opened_from = state::result_wait;
  for (;;) {
    switch (current) {
      case state::banner:
        draw_banner();
        read_key();  // any key goes on
        current = state::instructions;
        break;

      case state::instructions:
        draw_instructions();
        current = state::instructions_wait;
        break;

      case state::instructions_wait:
        instructions_key = read_key();
        if (in(t_keys, instructions_key)) {
          current = state::prefix_table;
        } else if (instructions_key == enter_key) {
          current = state::main_menu;
        } else {
          wrong_key_message();
        }
        break;

      case state::prefix_table:
        draw_prefix_table();
        read_key();  // any key goes back
        current = state::instructions;
        break;

      case state::main_menu:
        draw_main_menu();
        current = state::menu_wait;
        break;

      case state::menu_wait:
        menu_key = read_key();
        if (in(l_keys, menu_key)) {
          current = state::gate_menu;
        } else if (in(s_keys, menu_key)) {
          calc_multivibrator();
          current = state::result_wait;
        } else if (in(n_keys, menu_key)) {
          calc_ne555();
          current = state::result_wait;
        } else {
          wrong_key_message();
        }
        break;

      case state::gate_menu:
        draw_gate_menu();
        gate_key = read_key();
        if (in(a_keys, gate_key)) {
          calc_nand();
          current = state::result_wait;
        } else if (in(b_keys, gate_key)) {
          calc_nor();
          current = state::result_wait;
        } else if (in(c_keys, gate_key)) {
          calc_not();
          current = state::result_wait;
        } else {
          current = state::silent_wait;
        }
        break;

      case state::result_wait:
      case state::silent_wait:
        answer_key = read_key();
        if (in(y_keys, answer_key)) {
          current = state::main_menu;
        } else {
          dialog_opened_from = current;
          current = state::quit_dialog;
        }
        break;

      case state::quit_dialog:
        draw_quit_dialog();
        answer_key = read_key();
        if (in(x_keys, answer_key)) end_run(0);
        if (in(y_keys, answer_key)) {
          current = state::main_menu;
        } else if (dialog_opened_from == state::result_wait && in(l_keys, menu_key)) {
          // After a gate calculator: nothing is drawn, the box stays.
          current = state::silent_wait;
        } else {
          wrong_key_message();
          current = state::menu_wait;
        }
        break;
    }
  }
}

}  // namespace zor
