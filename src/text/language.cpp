#include "text/language.hpp"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/platform.hpp"

namespace zor {
namespace {

bool is_c_locale(std::string_view name) { return name == "C" || name == "POSIX" || name.starts_with("C."); }

// The program's language that a locale or LANGUAGE entry names ("ru",
// "ru_UA.UTF-8", "en_GB", "C"), or none.
std::optional<language> language_of(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (is_c_locale(name)) return language::english;
  const std::string_view code = name.substr(0, name.find_first_of("_.@"));
  if (code == "ru") return language::russian;
  if (code == "en") return language::english;
  return std::nullopt;
}

const char* set_variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

language message_language() {
  const char* locale = set_variable("LC_ALL");
  if (locale == nullptr) locale = set_variable("LC_MESSAGES");
  if (locale == nullptr) locale = set_variable("LANG");
  if (locale == nullptr) return platform::user_interface_russian() ? language::russian : language::english;
  if (is_c_locale(locale)) return language::english;
  const char* list = set_variable("LANGUAGE");
  if (list == nullptr) return language_of(locale).value_or(language::english);
  // The first language of the list that the program has; none of them
  // leaves the messages untranslated.
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    if (const auto l = language_of(rest.substr(0, colon))) return *l;
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
  }
  return language::english;
}

}  // namespace zor
