// The fixed screens: each sets colours, clears, places the cursor and writes
// its fixed lines through the console. None reads a key.
#pragma once

namespace zor {

void draw_banner();
void draw_instructions();
void draw_prefix_table();
void draw_main_menu();
void draw_gate_menu();
void draw_quit_dialog();

}  // namespace zor
