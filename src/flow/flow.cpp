#include "flow/flow.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/calculators.hpp"
#include "calc/generators.hpp"
#include "console/console.hpp"
#include "end/end_of_run.hpp"
#include "flow/screens.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

// Each command takes the Latin letter in both cases and the Cyrillic letter
// on the same key of the Russian layout, so it works with CapsLock on or off
// and in either layout.
constexpr auto t_keys = "tTЕе"_cp866;
constexpr auto l_keys = "lLДд"_cp866;
constexpr auto y_keys = "yYНн"_cp866;
constexpr auto x_keys = "xXЧч"_cp866;
constexpr std::uint8_t enter_key = 13;

constexpr bool in(std::string_view key_set, std::uint8_t code) {
  return key_set.find(static_cast<char>(code)) != std::string_view::npos;
}

// The generator that `code` chooses on `m`, or none.
constexpr const generator_record* chosen_on(menu m, std::uint8_t code) {
  for (const generator_record& g : generators) {
    if (g.choice.on == m && in(g.choice.keys, code)) return &g;
  }
  return nullptr;
}

// The sets of one wait never share a code, so that the order in which they
// are tried does not matter: the generators' on each menu, and on the main
// menu the L keys besides. (Compared by place, as a constant expression
// compares no addresses under the sanitizers.)
constexpr bool key_sets_apart() {
  for (std::size_t i = 0; i < generators.size(); ++i) {
    const menu_choice& c = generators[i].choice;
    if (c.keys.size() != 4) return false;
    for (const char code : c.keys) {
      const auto byte = static_cast<std::uint8_t>(code);
      if (c.on == menu::main && in(l_keys, byte)) return false;
      for (std::size_t j = 0; j < generators.size(); ++j) {
        if (j != i && generators[j].choice.on == c.on && in(generators[j].choice.keys, byte)) return false;
      }
    }
  }
  return true;
}
static_assert(key_sets_apart(), "each generator has four codes of its own on its menu");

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

// What the flow keeps from one step to the next, for the whole run.
struct flow_state {
  state current = state::banner;
  // The key last read at the main menu, and the wait that opened the quit
  // dialog: together they choose where a `neither` answer leads.
  std::uint8_t menu_key = 0;
  state dialog_opened_from = state::result_wait;
};

// Written where the cursor stands, on the background in force; the screen
// is not redrawn, so each further wrong key adds two rows.
void wrong_key_message() {
  set_text_color(12);
  write_line();
  write_line("              Не так нажаль!!!"_cp866);
}

state at_instructions_wait() {
  const std::uint8_t key = read_key();
  if (in(t_keys, key)) return state::prefix_table;
  if (key == enter_key) return state::main_menu;
  wrong_key_message();
  return state::instructions_wait;
}

state at_menu_wait(flow_state& flow) {
  flow.menu_key = read_key();
  if (in(l_keys, flow.menu_key)) return state::gate_menu;
  if (const generator_record* g = chosen_on(menu::main, flow.menu_key)) {
    run_calculator(*g);
    return state::result_wait;
  }
  wrong_key_message();
  return state::menu_wait;
}

state at_gate_menu() {
  draw_gate_menu();
  const generator_record* g = chosen_on(menu::gates, read_key());
  if (g == nullptr) return state::silent_wait;
  run_calculator(*g);
  return state::result_wait;
}

// After a result, or silently after a wrong key on the gate menu.
state at_answer_wait(flow_state& flow) {
  if (in(y_keys, read_key())) return state::main_menu;
  flow.dialog_opened_from = flow.current;
  return state::quit_dialog;
}

state at_quit_dialog(const flow_state& flow) {
  draw_quit_dialog();
  const std::uint8_t key = read_key();
  if (in(x_keys, key)) end_run(0);
  if (in(y_keys, key)) return state::main_menu;
  // After a gate calculator: nothing is drawn, the box stays.
  if (flow.dialog_opened_from == state::result_wait && in(l_keys, flow.menu_key)) return state::silent_wait;
  wrong_key_message();
  return state::menu_wait;
}

// Takes the flow one step on: draws a screen or reads a key at a wait.
state step(flow_state& flow) {
  switch (flow.current) {
    case state::banner:
      draw_banner();
      read_key();  // any key goes on
      return state::instructions;
    case state::instructions:
      draw_instructions();
      return state::instructions_wait;
    case state::instructions_wait:
      return at_instructions_wait();
    case state::prefix_table:
      draw_prefix_table();
      read_key();  // any key goes back
      return state::instructions;
    case state::main_menu:
      draw_main_menu();
      return state::menu_wait;
    case state::menu_wait:
      return at_menu_wait(flow);
    case state::gate_menu:
      return at_gate_menu();
    case state::result_wait:
    case state::silent_wait:
      return at_answer_wait(flow);
    case state::quit_dialog:
      return at_quit_dialog(flow);
  }
  return flow.current;
}

}  // namespace

void run_flow() {
  flow_state flow;
  for (;;) flow.current = step(flow);
}

}  // namespace zor
