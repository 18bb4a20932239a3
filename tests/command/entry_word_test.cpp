// An argument taken as a line typed at the prompt: the word that the entry
// would read from it.
#include "command/batch.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "text/cp866.hpp"

namespace zor {
namespace {

TEST(EntryWord, TheFirstWordOfTheArgumentAsATypedLine) {
  std::setlocale(LC_ALL, "C.UTF-8");
  struct word_case {
    std::string argument;
    std::string word;
  };
  const std::string digits_70 = "1" + std::string(69, '0');
  // clang-format off
  const word_case cases[] = {
      {"1000", "1000"},
      {"  1000  ", "1000"},
      {"1 2", "1"},
      {"\t4.7e-3\n", "4.7e-3"},      // control bytes part words as blanks do
      {"", ""},
      {"   ", ""},
      {std::string(126, ' ') + "1", ""},  // a line holds 126 bytes; the rest is never typed
      {std::string(125, ' ') + "12", "1"},
      {digits_70, digits_70.substr(0, 64)},  // a word counts up to 64 bytes
      {"1000Ом", std::string("1000Ом"_cp866)},
      {"1€", "1?"},                  // a character code page 866 lacks is no digit
      {"1\xff", "1?"},               // nor is a broken one
  };
  // clang-format on
  for (const word_case& c : cases) EXPECT_EQ(entry_word(c.argument), c.word) << "[" << c.argument << "]";
}

}  // namespace
}  // namespace zor
