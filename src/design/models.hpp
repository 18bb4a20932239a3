// The device models of the designer's netlists: written for this program
// from the figures the makers publish in their data sheets (typical values
// at 25 °C), which each model's comments name. Plain SPICE3 subcircuits and
// model cards.
#pragma once

#include <string>
#include <string_view>

namespace zor::design {

enum class device {
  nand_gate,      // one gate of a 4011B: two-input NAND, buffered
  nor_gate,       // one gate of a 4001B: two-input NOR, buffered
  inverter_gate,  // one inverter of a 4069UB, unbuffered
  ne555,          // the timer
  npn,            // a 2N3904
};

// The subcircuit's or the card's name, as the netlist calls it.
std::string_view model_name(device d);

// Its text, comments first, ending in a line break; with what it uses (the
// transistors and diodes of the gates) written ahead of it.
std::string model_text(device d);

}  // namespace zor::design
