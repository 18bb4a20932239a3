// What a generator's record holds, from its screen to the designer's closed
// forms. The records themselves are the table in calc/generators.hpp.
#pragma once

#include <span>
#include <string_view>

#include "end/end_of_run.hpp"
#include "num/extended.hpp"

namespace zor {

// The records' kinds, in the table's order (calc/generators.hpp).
enum class generator : unsigned char;

// ---------------------------------------------------------------------------
// The formula

// The parts as binary64 values: R1 and R2 in ohms, C1 in farads; R2 only
// where the circuit takes one.
struct part_values {
  double r1 = 0, r2 = 0, c1 = 0;
};

enum class part_slot { r1, r2, c1 };

// A circuit's times in the extended type, nothing stored; the high and low
// times and the duty only where the circuit takes R2.
struct timing {
  extended frequency, period, high, low, duty;
};

// How a kind of circuit turns its parts and its record's factor into a
// frequency: on the screens, with every step stored; for the designer, in
// the extended type and as closed forms in binary64. Each closed form takes
// the record's factor, so that a record with a factor of its own needs no
// formula of its own.
struct generator_formula {
  // From the stored R1 x C1 to the stored frequency and period, each
  // operation and store at its own fault site (`sites`, in order). None for
  // a circuit without a screen.
  void (*compute)(const extended& factor, const extended& r_times_c);
  std::span<const fault_site> sites;

  bool takes_r2;  // R1, R2 and C1, with a duty; else R1 and C1

  // The times from R1, R2 in ohms and C1 in farads, in the extended type.
  timing (*exact)(const extended& factor, const extended& r1, const extended& r2, const extended& c1);

  // The closed forms in binary64, with the factor as a binary64 value.
  double (*frequency)(double factor, const part_values& v);
  double (*duty)(const part_values& v);  // with R2 only
  // The value of the missing part that gives `frequency` exactly; zero or
  // less when no positive value does.
  double (*exact_part)(double factor, part_slot missing, const part_values& given, double frequency);
  // With R2 and a duty wanted: the value of R1 or R2 (`walked`) where the
  // frequency's relative error and the duty's distance in percentage points
  // balance, the other parts fixed.
  double (*balanced_part)(double factor, part_slot walked, const part_values& v, double frequency, double duty);
  // The time constant that bounds what the calculation holds.
  double (*time_constant)(const part_values& v);

  // With R2: how many times R2 counts beside R1 in the time constant, for
  // the exact decimal check of a part set; and the duties the circuit can
  // give, from `lowest_duty` to `highest_duty`, the ends included or not.
  int r2_in_time = 0;
  double lowest_duty = 0, highest_duty = 0;
  bool duty_ends_included = false;
  // A one-shot: the time it gives (K R1 C1) is a pulse, asked for and
  // shown as such, its "frequency" only the pulse's inverse.
  bool gives_pulse = false;
};

// ---------------------------------------------------------------------------
// The screen

// What a calculator's screen shows besides the shared texts: the head, the
// drawing, the two prompts and the two closing lines, in code page 866.
struct calculator_screen {
  std::string_view title;
  std::string_view third_line;  // a blank, or empty
  std::span<const std::string_view> drawing;
  std::string_view r1_prompt, c1_prompt;
  std::string_view back_to_menu_line, leave_line;
};

// The menu that offers a calculator.
enum class menu { none, main, gates };

struct menu_choice {
  menu on = menu::none;
  std::string_view keys{};  // its four codes, as every command has them
  // On the main menu: its line there and the row it stands on; the gate
  // menu is one picture of its schemes.
  std::string_view line{};
  int row = 0;
};

// ---------------------------------------------------------------------------
// The record

// The circuit's netlist and device models, for a simulation of it; defined
// where the simulation's circuits are described.
struct netlist_form;

struct generator_record {
  generator kind;
  std::string_view name;     // KIND on the command line
  calculator_screen screen;  // empty for the designer's own circuits
  menu_choice choice;        // where the screen is offered
  const generator_formula* formula;
  extended factor;                // K of the formula
  std::string_view factor_text;   // the decimal that `factor` is nearest to
  std::string_view help_english;  // what it is, in ASCII
  std::string_view help_russian;  // the same in code page 866
  const netlist_form* netlist = nullptr;

  constexpr bool has_screen() const { return !screen.drawing.empty(); }
};

}  // namespace zor
