#include "text/encoding.hpp"

#include <algorithm>
#include <cctype>

#include "platform/platform.hpp"

namespace zor {

encoding locale_encoding() {
  std::string name = platform::text_codeset();
  std::erase_if(name, [](char c) { return c == '-' || c == '_'; });
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return (name == "CP866" || name == "IBM866" || name == "866") ? encoding::cp866 : encoding::utf8;
}

std::string as_utf8(std::string_view text, encoding e) {
  if (e == encoding::utf8) return std::string(text);
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += utf8_glyphs[b].view();
    }
  }
  return out;
}

std::string encoded(std::string_view utf8, encoding e) {
  if (e == encoding::utf8) return std::string(utf8);
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const long c = cp866::decode_utf8(utf8, i);
    if (c == '\n' || c == '\r' || c == '\t') {
      out += static_cast<char>(c);
      continue;
    }
    const int b = c < 0 ? -1 : cp866::from_unicode(static_cast<char32_t>(c));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

void append_text(std::string& out, std::string_view s, encoding e) {
  out += e == encoding::cp866 ? std::string(s) : as_utf8(s, encoding::cp866);
}

std::size_t width(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) {
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace zor
