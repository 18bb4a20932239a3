#include "calc/calculators.hpp"

#include <string_view>

#include "calc/calculation.hpp"
#include "calc/generators.hpp"
#include "calc/shared_texts.hpp"
#include "console/console.hpp"
#include "entry/number_entry.hpp"
#include "text/cp866.hpp"

namespace zor {

namespace {

constexpr auto empty_line = ""_cp866;

// Writes the prompt and stores the number typed after it; the prompt is on
// the screen before the first key is read.
void prompt_and_store(std::string_view prompt, void (*store)(const extended&)) {
  write_text(prompt_prefix);
  write_text(prompt);
  store(read_number());
}

}  // namespace

void run_calculator(const generator_record& g) {
  const calculator_screen& c = g.screen;
  set_text_color(11);
  clear_window();
  write_line(empty_line);
  write_line(c.title);
  write_line(c.third_line);
  for (std::string_view row : c.drawing) write_line(row);
  write_line(empty_line);

  prompt_and_store(c.r1_prompt, store_r1_ohms);
  prompt_and_store(c.c1_prompt, store_c1_microfarads);
  calculate(g);

  write_line(frequency_line());
  write_line(period_line());
  write_line(empty_line);

  set_text_color(10);
  write_line(c.back_to_menu_line);
  set_text_color(12);
  write_line(empty_line);
  write_line(c.leave_line);
}

void run_calculator(generator g) { run_calculator(record_of(g)); }

}  // namespace zor
