#include "terminal/win_keys.hpp"

#include <optional>

#include "terminal/key_decoder.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

using namespace console_keys;

constexpr char16_t user_break_char = 0x1C;  // what Ctrl-\ types
constexpr std::uint8_t esc = 0x1B;

key_event character(std::uint8_t code) { return {key_event::kind::character, code}; }
key_event scan(std::uint8_t code) { return {key_event::kind::scan_code, code}; }

// The PC's keys among the virtual keys without a character.
std::optional<pc_key> pc_key_of(std::uint16_t virtual_key) {
  if (virtual_key >= 0x70 && virtual_key <= 0x7B) return static_cast<pc_key>(virtual_key - 0x70);  // F1-F12
  switch (virtual_key) {
    case 0x24:
      return pc_key::home;
    case 0x26:
      return pc_key::up;
    case 0x21:
      return pc_key::page_up;
    case 0x25:
      return pc_key::left;
    case 0x27:
      return pc_key::right;
    case 0x23:
      return pc_key::end;
    case 0x28:
      return pc_key::down;
    case 0x22:
      return pc_key::page_down;
    case 0x2D:
      return pc_key::insert;
    case 0x2E:
      return pc_key::del;
    default:
      return std::nullopt;
  }
}

int modifiers_of(std::uint32_t control) {
  return ((control & shift) != 0 ? mod_shift : 0) | ((control & (left_alt | right_alt)) != 0 ? mod_alt : 0) |
         ((control & (left_ctrl | right_ctrl)) != 0 ? mod_ctrl : 0);
}

// One press of `key`, as the key decoder reads the bytes a terminal sends
// for it.
std::optional<key_event> one_press(const console_key& key, bool& alt_prefix) {
  alt_prefix = false;
  const int modifiers = modifiers_of(key.control);
  if (key.virtual_key == cancel) return key_event{key_event::kind::user_break, 0};  // Ctrl-Break
  if (key.unicode == 0) {
    if ((modifiers & mod_ctrl) != 0 && key.virtual_key == digit_2) return scan(3);  // Ctrl-2: 0, then 3
    if (const auto k = pc_key_of(key.virtual_key)) return pc_key_event(*k, modifiers);
    return std::nullopt;
  }
  if (key.unicode == user_break_char) return key_event{key_event::kind::user_break, 0};
  if (key.virtual_key == tab && (modifiers & mod_shift) != 0) return scan(15);  // Shift-Tab
  // Alt with a character, but not AltGr (Ctrl and Alt), comes from a
  // terminal as ESC and the character.
  alt_prefix = (modifiers & mod_alt) != 0 && (modifiers & mod_ctrl) == 0;
  const char32_t c = key.unicode;
  if (c < 0x80) {
    if (c == 0x7F || c == 0x08) return character(8);  // Backspace, whichever code it gives
    return character(static_cast<std::uint8_t>(c));
  }
  // The pictures of the control bytes are glyphs, not keys.
  const int code = cp866::from_unicode(c);
  if (code >= 0x20 && code != 0x7F) return character(static_cast<std::uint8_t>(code));
  alt_prefix = false;
  return std::nullopt;
}

}  // namespace

void append_console_key(const console_key& key, std::vector<key_event>& out) {
  if (!key.down) return;
  bool alt_prefix = false;
  const std::optional<key_event> event = one_press(key, alt_prefix);
  if (!event) return;
  for (int i = 0; i < (key.repeat > 0 ? key.repeat : 1); ++i) {
    if (alt_prefix) out.push_back(character(esc));
    out.push_back(*event);
  }
}

}  // namespace zor
