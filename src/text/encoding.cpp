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

void append_text(std::string& out, std::string_view s, encoding e) {
  for (char ch : s) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == '\r' || b == '\n' || e == encoding::cp866) {
      out += ch;
    } else {
      out += utf8_glyphs[b].view();
    }
  }
}

}  // namespace zor
