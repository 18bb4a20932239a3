// Runs the native program on a pseudo-terminal of 80 x 25 and types a key
// script into it, one argument a step, each step's bytes given with C-style
// escapes (\r, \x1c, \\); after each step the output settles. An argument
// "@" takes a picture of the screen there. Prints a JSON array of the
// pictures, the final screen last: every cell's code point, foreground and
// background (palette index, -1 for the default) and blink, the cursor, and
// the exit code (null while the program runs). The browser tests compare the
// page's screens with them cell by cell.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "pty_session.hpp"

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 'e') {
      out += '\x1b';
    } else if (c == 'x' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

void append_picture(std::string& json, const zor::testing::pty_session& p, std::optional<int> exit_code) {
  const zor::testing::vterm_model& vt = p.terminal();
  json += "{\"cells\":[";
  for (int row = 0; row < 25; ++row) {
    json += row == 0 ? "[" : ",[";
    for (int column = 0; column < 80; ++column) {
      const zor::testing::shown_cell c = vt.cell(row, column);
      char item[64];
      std::snprintf(item, sizeof item, "%s[%u,%d,%d,%d]", column == 0 ? "" : ",", static_cast<unsigned>(c.glyph), c.fg,
                    c.bg, c.blink ? 1 : 0);
      json += item;
    }
    json += "]";
  }
  char tail[96];
  std::snprintf(tail, sizeof tail, "],\"cursor\":{\"row\":%d,\"column\":%d},\"exit\":", vt.cursor_row() + 1,
                vt.cursor_column() + 1);
  json += tail;
  json += exit_code ? std::to_string(*exit_code) : "null";
  json += "}";
}

}  // namespace

int main(int argc, char** argv) {
  zor::testing::pty_session p(80, 25);
  if (!p.wait_for_text("Нажмите любую клавишу...")) {
    std::fprintf(stderr, "native_cells: no banner\n");
    return 1;
  }
  p.settle(60);
  std::string json = "[";
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "@") {
      append_picture(json, p, std::nullopt);
      json += ',';
      continue;
    }
    p.type(unescape(argv[i]));
    p.settle(60);
  }
  const std::optional<int> exit_code = p.wait_exit(150);
  append_picture(json, p, exit_code);
  json += "]\n";
  std::fputs(json.c_str(), stdout);
}
