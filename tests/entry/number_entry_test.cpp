#include "entry/number_entry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.hpp"
#include "calc/formula_sites.hpp"
#include "num/number_conversion.hpp"
#include "num/real6.hpp"
#include "support/long_double_api.hpp"
#include "support/pictures.hpp"
#include "support/scripted_terminal.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

using namespace testing;

const std::string bad_entry = "Ошибка выполнения 106 по адресу 0001:0040.\r\n";

// Types `keys` at an R1 prompt and stores what read_number gives.
struct entry_result {
  outcome out;
  Real6 stored;
  extended value = 0;
};

entry_result enter(std::string_view keys) {
  scripted_terminal t;
  t.type(keys);
  entry_result r;
  r.out = run_scripted(t, [&] {
    r.value = read_number();
    r.stored = pack_real6(r.value, sites::store_r1_ohms);
  });
  return r;
}

Real6 real6_of(long double x) {
  scripted_terminal t;
  Real6 r;
  run_scripted(t, [&] { r = ld::pack_real6(x, sites::store_r1_ohms); });
  return r;
}

struct accepted_case {
  const char* typed;
  long double value;  // as the x87 unit reads the literal; the Real6 nearest to it is what must be stored
};

TEST(NumberEntry, AcceptedEntriesStoreTheNearestReal6) {
  const accepted_case cases[] = {
      {"1000\r", 1000},
      {"  1000  \r", 1000},
      {"1.5\r", 1.5},
      {".5\r", 0.5},
      {"5.\r", 5},
      {"-2\r", -2},
      {"+2\r", 2},
      {"1e3\r", 1000},
      {"1E3\r", 1000},
      {"1e+3\r", 1000},
      {"4.7e-3\r", 4.7e-3L},
      {"1e$A\r", 1e10L},
      {"1E-$10\r", 1e-16L},
      {"1e$FFFFFFFF\r", 0.1L},
      {"1e-$FFFFFFFF\r", 10},
      {"1e$0000000000002\r", 100},
      {".\r", 0},
      {"-.\r", 0},
      {"+.\r", 0},
      {"1 2\r", 1},
      {"1e-40\r", 0},
      {"\t1000\r", 1000},
      {"\r  \r1000\r", 1000},
      {"0.000000000000000000000000000000000000000000000000001e51\r", 1},
      {"1e0000000000000000000000000000003\r", 1000},
      {"-1e-4998\r", 0},
      {"0e4998\r", 0},
      {"0.00000000000000000000000000000000000000000000000000000000e4998\r", 0},
      {"1e-4950\r", 0},
  };
  for (const auto& c : cases) {
    const auto r = enter(c.typed);
    ASSERT_FALSE(r.out.ended) << c.typed << " ended with " << r.out.ended->exit_code;
    EXPECT_EQ(r.stored, real6_of(c.value)) << c.typed;
  }
}

TEST(NumberEntry, WhatIsNotANumberEndsTheRunWith106) {
  const char* bad[] = {
      "1,5",
      "abc",
      "e5",
      "+",
      "-",
      "--1",
      "$10",
      "12abc",
      "1.2.3",
      "0x10",
      "1e5x",
      "1e",
      "1e+",
      "1e$",
      "1e4999",
      "1e-4999",
      "1e4933",
      "1000\x8E\xAC",
      "1e$G",
      "1e$100000000",
      "1e+-3",
      "+-1",
      "1.5e3.0",
      "1E$-1",
      "E",
      "..",
      "1e99999999999999999999",
      "-1e4933",
      "100000000000000e4920",
      "1189731495357231766e4914",
  };
  for (const char* typed : bad) {
    scripted_terminal t;
    t.type(typed);
    t.type("\r");
    const auto out = run_scripted(t, [] { read_number(); });
    ASSERT_TRUE(out.ended) << typed;
    EXPECT_EQ(out.ended->exit_code, 106) << typed;
    EXPECT_EQ(out.ended->message, bad_entry) << typed;
    // Only after the whole line, Enter included: the message follows on the
    // row below the entry.
    EXPECT_TRUE(t.keys.empty()) << typed;
    EXPECT_EQ(console_screen().cursor_column, 1) << typed;
    EXPECT_EQ(console_screen().cursor_row, 2) << typed;
  }
}

TEST(NumberEntry, StoreOfATooLargeEntryEndsTheRunWith205) {
  const char* too_large[] = {"1e4932", "1e39", "-1e39", "1.70141183461e38"};
  for (const char* typed : too_large) {
    const auto r = enter(std::string(typed) + "\r");
    ASSERT_TRUE(r.out.ended) << typed;
    EXPECT_EQ(r.out.ended->exit_code, 205) << typed;
    EXPECT_EQ(r.out.ended->message, "Ошибка выполнения 205 по адресу 0002:0010.\r\n");
  }
}

TEST(NumberEntry, TokenStopsAfterSixtyFourBytes) {
  // A 1 and 70 zeros reads as 10^63, too large to store.
  const std::string seventy_zeros = std::string(1, '1').append(70, '0');
  const auto r = enter(std::string(seventy_zeros).append("\r"));
  EXPECT_EQ(r.value, *convert_token(seventy_zeros.substr(0, 64)));
  ASSERT_TRUE(r.out.ended);
  EXPECT_EQ(r.out.ended->exit_code, 205);

  // The bytes after the 64th go with the rest of the line; the next number
  // starts on a new line.
  scripted_terminal t;
  t.type(std::string(64, '1') + "abc 99\r7\r");
  extended first = 0, second = 0;
  const auto out = run_scripted(t, [&] {
    first = read_number();
    second = read_number();
  });
  EXPECT_FALSE(out.ended);
  EXPECT_EQ(first, *convert_token(std::string(64, '1')));
  EXPECT_EQ(second, 7);
}

// Runs read_number over the typed keys, after `prompt`.
struct edit_result {
  outcome out;
  extended value = 0;
};

edit_result edit(scripted_terminal& t, std::string_view prompt = {}) {
  edit_result r;
  r.out = run_scripted(t, [&] {
    write_text(prompt);
    r.value = read_number();
  });
  return r;
}

// A row as shown, without the blanks at its end.
std::string row(int n) { return shown_row(console_screen(), n); }

void expect_cursor(int column, int row_number) {
  EXPECT_EQ(console_screen().cursor_column, column);
  EXPECT_EQ(console_screen().cursor_row, row_number);
}

TEST(LineEditor, EditingKeys) {
  struct edit_case {
    const char* what;
    std::string keys;
    extended value;
    const char* shown;  // row 1 as the edits leave it
  };
  const edit_case cases[] = {
      {"backspace", "12x\b3\r", 123, "123"},
      {"Ctrl-S is backspace",
       "12x\x13"
       "3\r",
       123, "123"},
      {"backspace on an empty line", "\b\b5\r", 5, "5"},
      {"Esc erases the line",
       "999\x1b"
       "42\r",
       42, "42"},
      {"Ctrl-A erases the line",
       "999\x01"
       "42\r",
       42, "42"},
      {"other controls are ignored",
       "4\t\x03\x1a\x02\x0b\x1f"
       "2\r",
       42, "42"},
      {"nothing to recall on the first line",
       "\x04\x06"
       "3\r",
       3, "3"},
  };
  for (const auto& c : cases) {
    scripted_terminal t;
    t.type(c.keys);
    const auto r = edit(t);
    ASSERT_FALSE(r.out.ended) << c.what;
    EXPECT_EQ(r.value, c.value) << c.what;
    EXPECT_EQ(row(1), c.shown) << c.what;
    expect_cursor(1, 2);
  }
}

TEST(LineEditor, EscReturnsTheCursorToWhereTheLineBegan) {
  scripted_terminal t;
  t.type("12345\x1b");
  const auto r = edit(t, "R1(в Омах)= "_cp866);
  EXPECT_TRUE(r.out.waiting);
  EXPECT_EQ(row(1), "R1(в Омах)=");
  expect_cursor(13, 1);
}

TEST(LineEditor, KeysWithoutACharacterCodeAreIgnoredWithTheirScanCode) {
  scripted_terminal t;
  t.type("1");
  t.press_scan_code(83);  // Del
  t.press_scan_code(75);  // left arrow
  t.press_scan_code(4);   // a scan code equal to Ctrl-D's character code
  t.press_scan_code(13);  // and one equal to Enter's
  t.type("2\r");
  const auto r = edit(t);
  ASSERT_FALSE(r.out.ended);
  EXPECT_EQ(r.value, 12);
  EXPECT_EQ(row(1), "12");
}

TEST(LineEditor, EchoFollowsThePromptAndEnterGoesToTheNextRow) {
  scripted_terminal t;
  t.type("1000\r");
  const auto r = edit(t, "R1(в Омах)= "_cp866);
  EXPECT_EQ(r.value, 1000);
  EXPECT_EQ(row(1), "R1(в Омах)= 1000");
  expect_cursor(1, 2);
}

TEST(LineEditor, EmptyLinesMoveDownAndKeepWaiting) {
  scripted_terminal t;
  t.type("\r   \r1000\r");
  const auto r = edit(t);
  ASSERT_FALSE(r.out.ended);
  EXPECT_EQ(r.value, 1000);
  EXPECT_EQ(row(3), "1000");
  expect_cursor(1, 4);

  scripted_terminal waiting;
  waiting.type("\r \t\r");
  EXPECT_TRUE(edit(waiting).out.waiting);
  expect_cursor(1, 3);
}

TEST(LineEditor, EnterOnTheBottomRowScrollsTheWindow) {
  scripted_terminal t;
  t.type("5\r");
  const auto out = run_scripted(t, [] {
    write_text("top");
    move_cursor(1, 25);
    write_text("C1= ");
    read_number();
  });
  EXPECT_FALSE(out.ended);
  EXPECT_EQ(row(24), "C1= 5");
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(row(1), "");
  expect_cursor(1, 25);
}

TEST(LineEditor, LineHoldsAtMost126Bytes) {
  // The 127th printable key and those after it are ignored; Enter still ends
  // the line, and the next number comes from the next line.
  scripted_terminal t;
  t.type(std::string(125, ' ') + "789\r5\r");
  extended first = 0, second = 0;
  const auto out = run_scripted(t, [&] {
    first = read_number();
    second = read_number();
  });
  ASSERT_FALSE(out.ended);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(row(2), std::string(45, ' ') + "7");
  EXPECT_EQ(row(3), "5");
}

TEST(LineEditor, BackspaceOnAWrappedLine) {
  // Row 1 filled by the prompt and 78 blanks; "123" on row 2.
  scripted_terminal t;
  t.type(std::string(78, ' ') + "123\b\b\b\b9\r");
  const auto r = edit(t, ">>");
  ASSERT_FALSE(r.out.ended);
  // The fourth backspace removes a blank of row 1 from the line; the cursor
  // cannot pass the left edge, so a blank is drawn at column 1 and the 9
  // then lands there.
  EXPECT_EQ(r.value, 9);
  EXPECT_EQ(row(2), "9");

  // The removed byte stays visible at the end of the row above.
  scripted_terminal fives;
  fives.type(std::string(80, '5') + "\b");
  EXPECT_TRUE(edit(fives).out.waiting);
  EXPECT_EQ(row(1), std::string(80, '5'));
  EXPECT_EQ(row(2), "");
  expect_cursor(1, 2);
  EXPECT_EQ(console_screen().cells[1][0].ch, ' ');
}

TEST(LineEditor, RecallBringsBackThePreviousLine) {
  struct recall_case {
    const char* what;
    std::string keys;  // the first line, then the second
    extended second;
  };
  const recall_case cases[] = {
      {"Ctrl-F at the start of a line", "1000\r\x06\r", 1000},
      {"Ctrl-D recalls one byte", "1234\r\x04\x04\r", 12},
      {"Ctrl-F after typed bytes continues behind them", "123456\r9\x06\r", 923456},
      {"recall stops at the previous line end", "12\r\x06\x06\x04\r", 12},
      {"bytes typed over the previous line end raise the limit", "12\r98765\x1b\x06\r", 98765},
  };
  for (const auto& c : cases) {
    scripted_terminal t;
    t.type(c.keys);
    extended first = 0, second = 0;
    const auto out = run_scripted(t, [&] {
      first = read_number();
      second = read_number();
    });
    ASSERT_FALSE(out.ended) << c.what;
    EXPECT_EQ(second, c.second) << c.what;
  }

  // Backspaces keep the bytes in the store: 1234, four backspaces, Ctrl-D
  // twice holds 12.
  scripted_terminal t;
  t.type("1234\b\b\b\b\x04\x04\r");
  EXPECT_EQ(edit(t).value, 12);
}

TEST(LineEditor, RecallEchoesAsIfTyped) {
  scripted_terminal t;
  t.type("1000\r\x06\r");
  extended c1 = 0;
  const auto out = run_scripted(t, [&] {
    write_text("R1= ");
    read_number();
    write_text("C1= ");
    c1 = read_number();
  });
  ASSERT_FALSE(out.ended);
  EXPECT_EQ(c1, 1000);
  EXPECT_EQ(row(1), "R1= 1000");
  EXPECT_EQ(row(2), "C1= 1000");
  expect_cursor(1, 3);
}

TEST(LineEditor, RecallLimitIsThePreviousLineLength) {
  // After "123456789" and then "8", the third line may recall only as far as
  // the second line reached: the 4 to 9 behind it stay in the store unseen.
  scripted_terminal t;
  t.type("123456789\r8\r555\x06\b\x06\x04\r");
  extended third = 0;
  const auto out = run_scripted(t, [&] {
    read_number();
    read_number();
    third = read_number();
  });
  ASSERT_FALSE(out.ended);
  EXPECT_EQ(third, 555);
  EXPECT_EQ(row(3), "555");
}

TEST(LineEditor, LineStoreLivesAcrossEntriesUntilReset) {
  scripted_terminal t;
  t.type("77\r");
  run_scripted(t, [] { read_number(); });
  // A fresh run starts with an empty store: nothing to recall.
  scripted_terminal again;
  again.type(
      "\x06"
      "5\r");
  EXPECT_EQ(edit(again).value, 5);
}

TEST(LineEditor, UserBreakDuringEntryEndsTheRunWith255) {
  scripted_terminal t;
  t.type("12");
  t.press_user_break();
  t.type("3\r");
  const auto r = edit(t, "R1= ");
  ASSERT_TRUE(r.out.ended);
  EXPECT_EQ(r.out.ended->exit_code, 255);
  EXPECT_EQ(r.out.ended->message, "");
  EXPECT_EQ(row(1), "R1= 12^C");
  expect_cursor(1, 2);
}

TEST(LineEditor, BadEntryMessageFollowsTheEntry) {
  scripted_terminal t;
  t.type("1,5\r");
  const auto r = edit(t, "R1(в Омах)= "_cp866);
  ASSERT_TRUE(r.out.ended);
  EXPECT_EQ(r.out.ended->exit_code, 106);
  EXPECT_EQ(r.out.ended->message, bad_entry);
  EXPECT_EQ(row(1), "R1(в Омах)= 1,5");
  expect_cursor(1, 2);
  EXPECT_TRUE(t.finished_with_message);
}

}  // namespace
}  // namespace zor
