#include "terminal/key_decoder.hpp"

#include <array>
#include <optional>

#include "text/cp866.hpp"

namespace zor {
namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t user_break_byte = 0x1C;  // Ctrl-backslash

// The code the PC gives for each key alone and with Shift, Ctrl and Alt
// held; 0 where it gives none.
struct scan_codes {
  std::uint8_t plain, shift, ctrl, alt;
};

// clang-format off
constexpr std::array<scan_codes, 22> pc_scan_codes = {{
    {59, 84, 94, 104}, {60, 85, 95, 105}, {61, 86, 96, 106}, {62, 87, 97, 107},    // F1-F4
    {63, 88, 98, 108}, {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111},  // F5-F8
    {67, 92, 102, 112}, {68, 93, 103, 113},                                        // F9, F10
    {133, 135, 137, 139}, {134, 136, 138, 140},                                    // F11, F12
    // Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del: Shift adds
    // nothing on the PC.
    {71, 71, 119, 151}, {72, 72, 141, 152}, {73, 73, 132, 153}, {75, 75, 115, 155},
    {77, 77, 116, 157}, {79, 79, 117, 159}, {80, 80, 145, 160}, {81, 81, 118, 161},
    {82, 82, 146, 162}, {83, 83, 147, 163},
}};
// clang-format on

key_event scan(std::uint8_t code) { return {key_event::kind::scan_code, code}; }
key_event character(std::uint8_t code) { return {key_event::kind::character, code}; }

}  // namespace

std::optional<key_event> pc_key_event(pc_key key, int modifiers) {
  if (modifiers < 0 || modifiers > (mod_shift | mod_alt | mod_ctrl)) return std::nullopt;
  const scan_codes& codes = pc_scan_codes[static_cast<std::size_t>(key)];
  const std::uint8_t code = (modifiers & mod_alt)     ? codes.alt
                            : (modifiers & mod_ctrl)  ? codes.ctrl
                            : (modifiers & mod_shift) ? codes.shift
                                                      : codes.plain;
  if (code == 0) return std::nullopt;
  return scan(code);
}

namespace {

// The key of a letter final byte: cursor keys, Home, End and F1-F4 as xterm
// and the SS3 forms send them.
std::optional<pc_key> letter_key(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return pc_key::up;
    case 'B':
      return pc_key::down;
    case 'C':
      return pc_key::right;
    case 'D':
      return pc_key::left;
    case 'H':
      return pc_key::home;
    case 'F':
      return pc_key::end;
    case 'P':
      return pc_key::f1;
    case 'Q':
      return pc_key::f2;
    case 'R':
      return pc_key::f3;
    case 'S':
      return pc_key::f4;
    default:
      return std::nullopt;
  }
}

// rxvt's lower-case cursor letters: a b c d are Up Down Right Left.
std::optional<pc_key> rxvt_cursor_key(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'a':
      return pc_key::up;
    case 'b':
      return pc_key::down;
    case 'c':
      return pc_key::right;
    case 'd':
      return pc_key::left;
    default:
      return std::nullopt;
  }
}

// The key of "CSI n ~": VT220 numbering, rxvt's Home and End on 7 and 8.
std::optional<pc_key> numbered_key(long n) {
  switch (n) {
    case 1:
    case 7:
      return pc_key::home;
    case 2:
      return pc_key::insert;
    case 3:
      return pc_key::del;
    case 4:
    case 8:
      return pc_key::end;
    case 5:
      return pc_key::page_up;
    case 6:
      return pc_key::page_down;
    case 11:
      return pc_key::f1;
    case 12:
      return pc_key::f2;
    case 13:
      return pc_key::f3;
    case 14:
      return pc_key::f4;
    case 15:
      return pc_key::f5;
    case 17:
      return pc_key::f6;
    case 18:
      return pc_key::f7;
    case 19:
      return pc_key::f8;
    case 20:
      return pc_key::f9;
    case 21:
      return pc_key::f10;
    case 23:
      return pc_key::f11;
    case 24:
      return pc_key::f12;
    default:
      return std::nullopt;
  }
}

// F13 to F20, which the linux console and rxvt send for Shift-F3 to
// Shift-F10 (their Shift-F1 and Shift-F2 are F11 and F12).
std::optional<pc_key> shifted_function_key(long n) {
  switch (n) {
    case 25:
      return pc_key::f3;
    case 26:
      return pc_key::f4;
    case 28:
      return pc_key::f5;
    case 29:
      return pc_key::f6;
    case 31:
      return pc_key::f7;
    case 32:
      return pc_key::f8;
    case 33:
      return pc_key::f9;
    case 34:
      return pc_key::f10;
    default:
      return std::nullopt;
  }
}

// Parameters of an escape sequence: numbers separated by ';'; an empty one
// is missing (-1). Anything but digits and ';' makes the whole list invalid.
struct parameters {
  std::array<long, 4> values{-1, -1, -1, -1};
  int count = 0;
  bool valid = true;

  long at(int i, long missing) const { return i < count && values[i] >= 0 ? values[i] : missing; }
};

parameters parse_parameters(std::string_view s) {
  parameters p;
  if (s.empty()) return p;
  p.count = 1;
  for (char ch : s) {
    if (ch == ';') {
      if (p.count == static_cast<int>(p.values.size())) return p.valid = false, p;
      ++p.count;
    } else if (ch >= '0' && ch <= '9') {
      long& v = p.values[p.count - 1];
      v = (v < 0 ? 0 : v) * 10 + (ch - '0');
      if (v > 9999) return p.valid = false, p;
    } else {
      return p.valid = false, p;
    }
  }
  return p;
}

// The modifier bits of a parameter "1 + bits"; a missing one is none, and
// one beyond Shift, Alt and Ctrl gives -1.
int modifier_bits(long parameter) {
  if (parameter < 0) return 0;
  if (parameter < 1 || parameter > 8) return -1;
  return static_cast<int>(parameter - 1);
}

void push(std::vector<key_event>& out, std::optional<key_event> key) {
  if (key) out.push_back(*key);
}

// The keypad in application mode, which sends SS3 and a letter for its keys.
std::optional<key_event> application_keypad(std::uint8_t final_byte) {
  if (final_byte == 'M') return character(13);
  if (final_byte == 'X') return character('=');
  if (final_byte >= 'j' && final_byte <= 'y') {
    static constexpr char keys[] = "*+,-./0123456789";
    return character(static_cast<std::uint8_t>(keys[final_byte - 'j']));
  }
  return std::nullopt;
}

}  // namespace

void key_decoder::feed(std::string_view bytes, std::vector<key_event>& out) {
  for (const char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    // The user break acts wherever it stands, even inside a sequence.
    if (b == user_break_byte) {
      state_ = state::ground;
      out.push_back({key_event::kind::user_break, 0});
      continue;
    }
    switch (state_) {
      case state::ground:
        ground_byte(b, out);
        break;
      case state::escape:
        escape_byte(b, out);
        break;
      case state::csi:
        csi_byte(b, out);
        break;
      case state::ss3:
        ss3_byte(b, out);
        break;
      case state::linux_function:
        linux_function_byte(b, out);
        break;
      case state::utf8:
        utf8_byte(b, out);
        break;
    }
  }
}

// The byte after ESC.
void key_decoder::escape_byte(std::uint8_t b, std::vector<key_event>& out) {
  params_.clear();
  params_overflow_ = false;
  if (b == '[') {
    state_ = state::csi;
  } else if (b == 'O') {
    state_ = state::ss3;
  } else {
    // ESC that starts no sequence is the Esc key; the byte is its own.
    out.push_back(character(esc));
    state_ = state::ground;
    ground_byte(b, out);
  }
}

void key_decoder::keep_parameter(std::uint8_t b) {
  if (params_.size() < 32) {
    params_ += static_cast<char>(b);
  } else {
    params_overflow_ = true;
  }
}

void key_decoder::csi_byte(std::uint8_t b, std::vector<key_event>& out) {
  if (b == '[' && params_.empty()) {
    state_ = state::linux_function;
  } else if ((b >= 0x30 && b <= 0x3F) || (b >= 0x20 && b <= 0x2F && b != '$')) {
    keep_parameter(b);
  } else if ((b >= 0x40 && b <= 0x7E) || b == '$') {
    state_ = state::ground;
    finish_csi(b, out);
  } else {
    // A control or non-ASCII byte breaks the sequence off; it counts as
    // itself.
    state_ = state::ground;
    ground_byte(b, out);
  }
}

void key_decoder::ss3_byte(std::uint8_t b, std::vector<key_event>& out) {
  if (b >= 0x30 && b <= 0x3F) {
    keep_parameter(b);
  } else if (b >= 0x40 && b <= 0x7E) {
    state_ = state::ground;
    finish_ss3(b, out);
  } else {
    state_ = state::ground;
    ground_byte(b, out);
  }
}

// The linux console's F1-F5: "ESC [ [" and a letter.
void key_decoder::linux_function_byte(std::uint8_t b, std::vector<key_event>& out) {
  state_ = state::ground;
  if (b >= 'A' && b <= 'E') {
    push(out, pc_key_event(static_cast<pc_key>(static_cast<int>(pc_key::f1) + (b - 'A')), 0));
  } else if (b < 0x20 || b >= 0x7F) {
    ground_byte(b, out);
  }
}

void key_decoder::utf8_byte(std::uint8_t b, std::vector<key_event>& out) {
  if ((b & 0xC0) != 0x80) {
    // A broken character is dropped; the byte that broke it counts.
    state_ = state::ground;
    ground_byte(b, out);
    return;
  }
  utf8_value_ = (utf8_value_ << 6) | (b & 0x3F);
  if (--utf8_needed_ > 0) return;
  state_ = state::ground;
  static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  const char32_t c = utf8_value_;
  const bool well_formed = c >= least[utf8_length_] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  const int code = well_formed ? cp866::from_unicode(c) : -1;
  // The pictures drawn for the control bytes (such as ♪ for 13) are glyphs,
  // not keys: control keys come from the control bytes.
  if (code >= 0x20 && code != 0x7F) out.push_back(character(static_cast<std::uint8_t>(code)));
}

void key_decoder::ground_byte(std::uint8_t b, std::vector<key_event>& out) {
  if (b == esc) {
    state_ = state::escape;
    return;
  }
  // The user break never comes here: `feed` takes it wherever it stands.
  if (b < 0x80) {
    if (b == 0x7F || b == 0x08) {
      out.push_back(character(8));  // Backspace, whichever byte it sends
    } else if (b == 0x00) {
      out.push_back(scan(3));  // Ctrl-2 / Ctrl-@: the PC gives 0, then 3
    } else {
      out.push_back(character(b));
    }
    return;
  }
  if (encoding_ == encoding::cp866) {
    out.push_back(character(b));
    return;
  }
  if (b >= 0xC2 && b <= 0xDF) {
    utf8_length_ = 2;
    utf8_value_ = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8_length_ = 3;
    utf8_value_ = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8_length_ = 4;
    utf8_value_ = b & 0x07;
  } else {
    return;  // a stray continuation byte or one no UTF-8 text holds
  }
  utf8_needed_ = utf8_length_ - 1;
  state_ = state::utf8;
}

void key_decoder::finish_csi(std::uint8_t final_byte, std::vector<key_event>& out) {
  if (params_overflow_) return;
  const parameters p = parse_parameters(params_);
  if (!p.valid || p.count > 2) return;
  const long first = p.at(0, -1);
  const long second = p.at(1, -1);
  switch (final_byte) {
    case '~':
    case '^':
    case '$':
    case '@': {
      int modifiers = modifier_bits(second);
      if (modifiers < 0 || first < 0) return;
      // rxvt marks Ctrl with '^', Shift with '$' and both with '@'.
      if (final_byte == '^') modifiers |= mod_ctrl;
      if (final_byte == '$') modifiers |= mod_shift;
      if (final_byte == '@') modifiers |= mod_ctrl | mod_shift;
      if (const auto key = numbered_key(first)) {
        push(out, pc_key_event(*key, modifiers));
      } else if (const auto shifted = shifted_function_key(first)) {
        if (modifiers == 0) push(out, pc_key_event(*shifted, mod_shift));
      }
      return;
    }
    case 'Z':
      if (p.count == 0) out.push_back(scan(15));  // Shift-Tab
      return;
    default:
      break;
  }
  if (const auto key = letter_key(final_byte)) {
    // xterm: plain "CSI A", or "CSI 1 ; m A" with modifiers.
    if (p.count == 0) return push(out, pc_key_event(*key, 0));
    if (p.count == 2 && first == 1) return push(out, pc_key_event(*key, modifier_bits(second)));
    return;
  }
  if (const auto key = rxvt_cursor_key(final_byte)) {
    if (p.count == 0) push(out, pc_key_event(*key, mod_shift));
  }
}

void key_decoder::finish_ss3(std::uint8_t final_byte, std::vector<key_event>& out) {
  if (params_overflow_) return;
  const parameters p = parse_parameters(params_);
  if (!p.valid || p.count > 2) return;
  // Older terminals put the modifier right after SS3 ("SS3 2 P"), some as
  // "SS3 1 ; 2 P".
  const long modifier = p.count == 2 ? (p.at(0, 1) == 1 ? p.at(1, -1) : -2) : p.at(0, -1);
  if (modifier == -2) return;
  const int modifiers = modifier_bits(modifier);
  if (const auto key = letter_key(final_byte)) return push(out, pc_key_event(*key, modifiers));
  if (p.count != 0) return;
  if (const auto key = rxvt_cursor_key(final_byte)) return push(out, pc_key_event(*key, mod_ctrl));
  push(out, application_keypad(final_byte));
}

void key_decoder::flush(std::vector<key_event>& out) {
  if (state_ == state::escape) out.push_back(character(esc));
  state_ = state::ground;
}

}  // namespace zor
