#include "design/models.hpp"

namespace zor::design {
namespace {

// clang-format off

// The transistors and the inputs of the 4000 series, which every gate uses.
constexpr std::string_view cmos_parts =
    "* Metal-gate CMOS of the 4000 series, level 1. Thresholds of 1.5 V; the\n"
    "* output transistors' drive from the series' typical output current at a\n"
    "* 10 V supply, 2.25 mA sunk at 0.5 V and sourced at 9.5 V (which gives\n"
    "* 0.72 mA at 0.4 V from 5 V and 10 mA at 1.5 V from 15 V, beside the 0.88 mA\n"
    "* and 8.8 mA typical there); the inner stages a quarter of that.\n"
    ".model cmos_n nmos (level=1 vto=1.5 kp=20u lambda=0.01)\n"
    ".model cmos_p pmos (level=1 vto=-1.5 kp=10u lambda=0.01)\n"
    "* Every input: a protection diode to each supply rail and the input\n"
    "* capacitance, 5 pF typical.\n"
    ".model cmos_protection d (is=1e-14 rs=10 cjo=1p)\n"
    ".subckt cmos_input a vdd vss\n"
    "d_to_vdd a vdd cmos_protection\n"
    "d_from_vss vss a cmos_protection\n"
    "c_in a vss 5p\n"
    ".ends cmos_input\n"
    ".subckt cmos_inner_inverter a y vdd vss\n"
    "m_n y a vss vss cmos_n w=68u l=10u\n"
    "m_p y a vdd vdd cmos_p w=136u l=10u\n"
    "c_y y vss 2p\n"
    ".ends cmos_inner_inverter\n"
    "* The output stage, with the output's own capacitance.\n"
    ".subckt cmos_output_inverter a y vdd vss\n"
    "m_n y a vss vss cmos_n w=273u l=10u\n"
    "m_p y a vdd vdd cmos_p w=545u l=10u\n"
    "c_y y vss 5p\n"
    ".ends cmos_output_inverter\n";

constexpr std::string_view nand_gate =
    "* One gate of a 4011B, two-input NAND, buffered: an inverter at each\n"
    "* input, a NOR of the inverted inputs (high when both inputs are), the\n"
    "* output inverter.\n"
    ".subckt cd4011b_gate a b y vdd vss\n"
    "x_in_a a vdd vss cmos_input\n"
    "x_in_b b vdd vss cmos_input\n"
    "x_inv_a a na vdd vss cmos_inner_inverter\n"
    "x_inv_b b nb vdd vss cmos_inner_inverter\n"
    "m_pa s na vdd vdd cmos_p w=272u l=10u\n"
    "m_pb g nb s vdd cmos_p w=272u l=10u\n"
    "m_na g na vss vss cmos_n w=68u l=10u\n"
    "m_nb g nb vss vss cmos_n w=68u l=10u\n"
    "c_g g vss 2p\n"
    "x_out g y vdd vss cmos_output_inverter\n"
    ".ends cd4011b_gate\n";

constexpr std::string_view nor_gate =
    "* One gate of a 4001B, two-input NOR, buffered: an inverter at each\n"
    "* input, a NAND of the inverted inputs (high when either input is), the\n"
    "* output inverter.\n"
    ".subckt cd4001b_gate a b y vdd vss\n"
    "x_in_a a vdd vss cmos_input\n"
    "x_in_b b vdd vss cmos_input\n"
    "x_inv_a a na vdd vss cmos_inner_inverter\n"
    "x_inv_b b nb vdd vss cmos_inner_inverter\n"
    "m_pa g na vdd vdd cmos_p w=136u l=10u\n"
    "m_pb g nb vdd vdd cmos_p w=136u l=10u\n"
    "m_na g na s vss cmos_n w=136u l=10u\n"
    "m_nb s nb vss vss cmos_n w=136u l=10u\n"
    "c_g g vss 2p\n"
    "x_out g y vdd vss cmos_output_inverter\n"
    ".ends cd4001b_gate\n";

constexpr std::string_view inverter_gate =
    "* One inverter of a 4069UB, unbuffered: the input drives the output\n"
    "* transistors.\n"
    ".subckt cd4069ub_gate a y vdd vss\n"
    "x_in a vdd vss cmos_input\n"
    "x_out a y vdd vss cmos_output_inverter\n"
    ".ends cd4069ub_gate\n";

constexpr std::string_view ne555 =
    "* NE555 timer, behavioural, at the typical levels of its data sheet. Pins:\n"
    "* 1 ground, 2 trigger, 3 output, 4 reset, 5 control, 6 threshold,\n"
    "* 7 discharge, 8 supply.\n"
    "* - Three 5 kOhm resistors from the supply: control (pin 5) at 2/3 of it,\n"
    "*   the trigger comparator's reference at 1/3.\n"
    "* - The threshold comparator resets the latch once pin 6 is above pin 5;\n"
    "*   the trigger comparator sets it while pin 2 is below the 1/3 point, and\n"
    "*   the set wins. A reset below 0.7 V (typical) clears it.\n"
    "* - The latch turns over in about 100 ns, the output's typical rise and\n"
    "*   fall time; the output and the discharge transistor switch as it\n"
    "*   passes half way, so that a comparator half on cannot hold the\n"
    "*   circuit still.\n"
    "* - The output high about 1.7 V below the supply sourcing 100 mA (13.3 V\n"
    "*   from 15 V, 3.3 V from 5 V, typical), about 1.4 V below it at 1 mA; the\n"
    "*   stage only sources, so that a pull-up takes the pin higher. The\n"
    "*   output low 0.1 V sinking 10 mA (typical, from 15 V), and so the\n"
    "*   discharge transistor, taken as the same 10 Ohm when on.\n"
    "* - Trigger current 0.5 uA out of pin 2, threshold current 30 nA into\n"
    "*   pin 6, discharge off-state current 20 nA at 15 V (all typical).\n"
    "* The supply current is not modelled.\n"
    ".model ne555_follower d (is=1e-14 rs=2)\n"
    ".subckt ne555 gnd trig out reset ctrl thr dis vcc\n"
    "r_top vcc ctrl 5k\n"
    "r_middle ctrl third 5k\n"
    "r_bottom third gnd 5k\n"
    "b_set set gnd v = 0.5*(1+tanh(200*(v(third,gnd)-v(trig,gnd))))\n"
    "b_reset clear gnd v = 0.5*(1+tanh(200*(v(thr,gnd)-v(ctrl,gnd))))\n"
    "b_enable enable gnd v = 0.5*(1+tanh(20*(v(reset,gnd)-0.7)))\n"
    "b_latch next gnd v = v(enable,gnd)*0.5*(1+tanh(20*(v(q,gnd)-0.5+3*v(set,gnd)-v(clear,gnd))))\n"
    "r_latch next q 1k\n"
    "c_latch q gnd 50p\n"
    "b_state state gnd v = 0.5*(1+tanh(50*(v(q,gnd)-0.5)))\n"
    "b_high high gnd v = v(state,gnd)*(v(vcc,gnd)-0.75)\n"
    "d_high high out ne555_follower\n"
    "b_low out gnd i = (1-v(state,gnd))*v(out,gnd)/10\n"
    "b_discharge dis gnd i = (1-v(state,gnd))*v(dis,gnd)/10\n"
    "r_discharge_off dis gnd 750meg\n"
    "i_trigger gnd trig 0.5u\n"
    "i_threshold thr gnd 30n\n"
    ".ends ne555\n";

constexpr std::string_view npn =
    "* 2N3904 NPN, Gummel-Poon, from its data sheet: IS for a base-emitter\n"
    "* voltage of 0.67 V at 1 mA; BF 200, within the gain of 100 to 300 at\n"
    "* 10 mA, falling off above 50 mA (IKF); an Early voltage of 100 V; CJE\n"
    "* and CJC the input and output capacitances, 8 pF and 4 pF; TF for the\n"
    "* transition frequency of 300 MHz; TR for the storage time, 200 ns.\n"
    "* SPICE's card has no base-emitter breakdown (6 V and more in reverse).\n"
    ".model q2n3904 npn (is=5e-15 bf=200 vaf=100 ikf=0.08 ise=1e-14 ne=1.5 br=2 rb=10 rc=1 re=0.5\n"
    "+ cje=8p cjc=4p tf=0.5n tr=200n)\n";

// clang-format on

}  // namespace

std::string_view model_name(device d) {
  switch (d) {
    case device::nand_gate:
      return "cd4011b_gate";
    case device::nor_gate:
      return "cd4001b_gate";
    case device::inverter_gate:
      return "cd4069ub_gate";
    case device::ne555:
      return "ne555";
    case device::npn:
      break;
  }
  return "q2n3904";
}

std::string model_text(device d) {
  switch (d) {
    case device::nand_gate:
      return std::string(cmos_parts) + std::string(nand_gate);
    case device::nor_gate:
      return std::string(cmos_parts) + std::string(nor_gate);
    case device::inverter_gate:
      return std::string(cmos_parts) + std::string(inverter_gate);
    case device::ne555:
      return std::string(ne555);
    case device::npn:
      break;
  }
  return std::string(npn);
}

}  // namespace zor::design
