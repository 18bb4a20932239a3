#include "command/batch.hpp"

#include <cstdint>

#include "calc/quantities.hpp"
#include "end/end_of_run.hpp"
#include "num/fault_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/real6.hpp"
#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

constexpr std::size_t max_typed = 126;  // the bytes a typed line holds
constexpr std::size_t max_token = 64;   // the bytes of a word that count

// The argument's bytes as code page 866: the locale's own bytes under a
// code-page-866 locale, otherwise UTF-8 decoded character by character.
std::string as_cp866(std::string_view argument) {
  if (locale_encoding() == encoding::cp866) return std::string(argument);
  std::string out;
  for (std::size_t i = 0; i < argument.size();) {
    const long c = cp866::decode_utf8(argument, i);
    if (c >= 0 && c < 0x20) {
      out += static_cast<char>(c);  // control bytes separate words, as blanks do
      continue;
    }
    const int b = c < 0 ? -1 : cp866::from_unicode(static_cast<char32_t>(c));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

// Converts the word and stores it, failing where the interactive entry and
// its store fail.
void store_entry(std::string_view word, Real6& quantity, fault_site store_site) {
  const auto value = convert_token(word);
  if (!value) run_error(106, sites::read_number);
  quantity = pack_real6(*value, store_site);
}

}  // namespace

std::string entry_word(std::string_view argument) {
  std::string line = as_cp866(argument);
  if (line.size() > max_typed) line.resize(max_typed);
  const auto blank = [](char c) { return static_cast<std::uint8_t>(c) <= 32; };
  std::size_t start = 0;
  while (start < line.size() && blank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && end - start < max_token && !blank(line[end])) ++end;
  return line.substr(start, end - start);
}

std::string run_batch(generator g, std::string_view r1_word, std::string_view c1_word) {
  store_entry(r1_word, r1_ohms, sites::store_r1_ohms);
  store_entry(c1_word, c1_microfarads, sites::store_c1_microfarads);
  calculate(g);
  std::string out;
  const encoding e = locale_encoding();
  append_text(out, frequency_line(), e);
  out += '\n';
  append_text(out, period_line(), e);
  out += '\n';
  return out;
}

}  // namespace zor
