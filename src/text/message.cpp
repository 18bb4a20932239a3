#include "text/message.hpp"

#include <vector>

#include "text/encoding.hpp"

namespace zor {

std::string filled(std::string_view pattern, std::span<const filling> fillings) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const filling* found = nullptr;
    if (pattern[i] == '{') {
      const std::string_view rest = pattern.substr(i + 1);
      for (const filling& f : fillings) {
        if (rest.starts_with(f.name) && rest.substr(f.name.size()).starts_with('}')) {
          found = &f;
          break;
        }
      }
    }
    if (found != nullptr) {
      out += found->text;
      i += found->name.size() + 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

std::string localized(const message& m, std::initializer_list<filling> fillings) {
  const encoding e = locale_encoding();
  std::vector<std::string> texts;
  texts.reserve(fillings.size());
  std::vector<filling> in_utf8;
  for (const filling& f : fillings) in_utf8.push_back({f.name, texts.emplace_back(as_utf8(f.text, e))});
  return encoded(filled(m.in(message_language()), in_utf8), e);
}

}  // namespace zor
