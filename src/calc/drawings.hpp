// The calculators' circuit drawings, each row in code page 866 as written
// below the screen's head.
#pragma once

#include <string_view>

#include "text/cp866.hpp"

namespace zor::drawings {

// clang-format off

// The two-gate drawing, rows 4 to 14 of the NAND screen. The NOR and NOT
// screens differ in the gate symbols of row 8, and the NOT screen joins rows
// 10 and 11 into one.
inline constexpr auto gate_row4 = "                           C1                     "_cp866;
inline constexpr auto gate_row5 = "                   ┌───────┤├───────┐       Помощь,  если что...  "_cp866;
inline constexpr auto gate_row6 = "                   │                │        1mkF=0.000001 F; "_cp866;
inline constexpr auto gate_row7 = "                   │ ┌────┐   ┌────┐│        1nF=0.000000001 F;"_cp866;
inline constexpr auto gate_row8 = "                   ├─┤&   │ ┌─┤&   ││        1pF=0.000000000001 F. "_cp866;
inline constexpr auto gate_row9 = "                   │ │    ¤─┤ │    ¤┴──►     1MOm=1000000 Om;"_cp866;
inline constexpr auto gate_row10 = "                   ├─┤    │ ├─┤    │         1kOm=1000 Om."_cp866;
inline constexpr auto gate_row11 = "                   │ └────┘ │ └────┘                     "_cp866;
inline constexpr auto gate_row12 = "                   │ ┌────┐ │                          "_cp866;
inline constexpr auto gate_row13 = "                   └─┤ R1 ├─┘                           "_cp866;
inline constexpr auto gate_row14 = "                     └────┘                               "_cp866;

inline constexpr auto nor_row8 = "                   ├─┤1   │ ┌─┤1   ││        1pF=0.000000000001 F. "_cp866;
inline constexpr auto not_row8 = "                   ├─┤   1│ ┌─┤   1││        1pF=0.000000000001 F. "_cp866;
inline constexpr auto not_row10 = "                   │ └────┘ │ └────┘         1kOm=1000 Om     "_cp866;

inline constexpr auto ne555_row4 = "                    ▲           "_cp866;
inline constexpr auto ne555_row5 = "                    │+U                "_cp866;
inline constexpr auto ne555_row6 = "           ┌────────────────┐        "_cp866;
inline constexpr auto ne555_row7 = "           │        │ ┌───┐ │        "_cp866;
inline constexpr auto ne555_row8 = "           │     ┌──┼─┤1k ├─┤        "_cp866;
inline constexpr auto ne555_row9 = "          ┌┴┐   4│ 8│ └───┘ │        "_cp866;
inline constexpr auto ne555_row10 = "        R1│ │   ┌┴──┴─┐     │        "_cp866;
inline constexpr auto ne555_row11 = "          │ │   │     │3    │Out        "_cp866;
inline constexpr auto ne555_row12 = "          └┬┘  2│     ├─────┴─►      "_cp866;
inline constexpr auto ne555_row13 = "           ├────┤NE555│5             "_cp866;
inline constexpr auto ne555_row14 = "           ├────┤     ├───┤├─┐       "_cp866;
inline constexpr auto ne555_row15 = "           │   6│     │ 0.01 │       "_cp866;
inline constexpr auto ne555_row16 = "        C1 │    └──┬──┘      │       "_cp866;
inline constexpr auto ne555_row17 = "      ┌──┤├┘      1│         │       "_cp866;
inline constexpr auto ne555_row18 = "     ═╧═          ═╧═       ═╧═      "_cp866;

inline constexpr auto mv_row4 = "                                             U+  "_cp866;
inline constexpr auto mv_row5 = "                            ┌───┬─────┬───┬───►  "_cp866;
inline constexpr auto mv_row6 = "                           ┌┴┐ ┌┴┐R2 ┌┴┐ ┌┴┐R4     "_cp866;
inline constexpr auto mv_row7 = "     Только при:         R1│ │ │ │   │ │ │ │    Помощь, если что... "_cp866;
inline constexpr auto mv_row8 = "       R2=R3=R;            │ │ │ │ R3│ │ │ │     1mkF=0.000001 F; "_cp866;
inline constexpr auto mv_row9 = "       C1=C2=C;            └┬┘ └┬┘C1 └┬┘ └┬┘     1nF=0.000000001 F; "_cp866;
inline constexpr auto mv_row10 = "                            ├────┤├───┤   │      1pF=0.000000000001 F;"_cp866;
inline constexpr auto mv_row11 = "                            │   │  C2 │   │      1MOm=1000000 Om;"_cp866;
inline constexpr auto mv_row12 = "                            │   ├───┤├────┤      1kOm=1000 Om."_cp866;
inline constexpr auto mv_row13 = "                            │   │     │   │      "_cp866;
inline constexpr auto mv_row14 = "                            │_  │     │  _│      "_cp866;
inline constexpr auto mv_row15 = R"(                              \┤│     │├/        )"_cp866;
inline constexpr auto mv_row16 = "                               ├┘     └┤         "_cp866;
inline constexpr auto mv_row17 = "                             _▼┤       ├▼_       "_cp866;
inline constexpr auto mv_row18 = "                            │             │      "_cp866;
inline constexpr auto mv_row19 = "                           ═╧═           ═╧═     "_cp866;

// clang-format on

inline constexpr std::string_view nand_drawing[] = {
    gate_row4,  gate_row5,  gate_row6,  gate_row7,  gate_row8,  gate_row9,
    gate_row10, gate_row11, gate_row12, gate_row13, gate_row14,
};
inline constexpr std::string_view nor_drawing[] = {
    gate_row4,  gate_row5,  gate_row6,  gate_row7,  nor_row8,   gate_row9,
    gate_row10, gate_row11, gate_row12, gate_row13, gate_row14,
};
inline constexpr std::string_view not_drawing[] = {
    gate_row4, gate_row5, gate_row6, gate_row7, not_row8, gate_row9, not_row10, gate_row12, gate_row13, gate_row14,
};
inline constexpr std::string_view ne555_drawing[] = {
    ne555_row4,  ne555_row5,  ne555_row6,  ne555_row7,  ne555_row8,  ne555_row9,  ne555_row10, ne555_row11,
    ne555_row12, ne555_row13, ne555_row14, ne555_row15, ne555_row16, ne555_row17, ne555_row18,
};
inline constexpr std::string_view mv_drawing[] = {
    mv_row4,  mv_row5,  mv_row6,  mv_row7,  mv_row8,  mv_row9,  mv_row10, mv_row11,
    mv_row12, mv_row13, mv_row14, mv_row15, mv_row16, mv_row17, mv_row18, mv_row19,
};

}  // namespace zor::drawings
