#include "terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoded_keys.hpp"

namespace zor {
namespace {

// Events written compactly: "c65" a character code, "s59" a scan code, "B"
// the user break.
std::string describe(const std::vector<key_event>& keys) {
  std::string out;
  for (const key_event& k : keys) {
    if (!out.empty()) out += ' ';
    switch (k.what) {
      case key_event::kind::character:
        out += 'c' + std::to_string(k.code);
        break;
      case key_event::kind::scan_code:
        out += 's' + std::to_string(k.code);
        break;
      case key_event::kind::user_break:
        out += 'B';
        break;
      case key_event::kind::hang_up:
        out += 'H';
        break;
    }
  }
  return out;
}

std::string decode(std::string_view bytes, encoding e = encoding::utf8) { return describe(decoded_keys(bytes, e)); }

struct decode_case {
  const char* name;
  std::string_view bytes;
  const char* events;
};

TEST(KeyDecoder, CharactersAndControlKeys) {
  const decode_case cases[] = {
      {"ascii", "aZ1 ", "c97 c90 c49 c32"},
      {"enter is CR", "\r", "c13"},
      {"Ctrl-J stays LF", "\n", "c10"},
      {"backspace as DEL", "\x7f", "c8"},
      {"backspace as BS", "\x08", "c8"},
      {"Ctrl-C, Ctrl-S, Ctrl-Z are keys", "\x03\x13\x1a", "c3 c19 c26"},
      {"tab", "\t", "c9"},
      {"Ctrl-@ is the PC's 0 then 3", std::string_view("\0", 1), "s3"},
      {"Cyrillic in UTF-8", "ДдЫыЧч", "c132 c164 c155 c235 c151 c231"},
      {"yo and box drawing", "Ёё║", "c240 c241 c186"},
      {"no-break space", "\u00a0", "c255"},
      {"character code page 866 lacks", "a€b", "c97 c98"},
      {"stray continuation byte", "a\x80z", "c97 c122"},
      {"lead byte cut short by ASCII", "\xd0z", "c122"},
      {"overlong encoding",
       "\xc0\xaf\xe0\x80\xaf"
       "a",
       "c97"},
      {"overlong Cyrillic A in three and four bytes",
       "\xe0\x90\x90\xf0\x80\x90\x90"
       "a",
       "c97"},
      {"surrogate",
       "\xed\xa0\x80"
       "a",
       "c97"},
      {"four-byte character",
       "\xf0\x9f\x98\x80"
       "a",
       "c97"},
      {"C1 control as UTF-8",
       "\xc2\x9b"
       "a",
       "c97"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.name;
}

// The pictures of the control bytes 1-31 and 127 are dropped, typed or
// pasted: "1000♪" must not end a line, "←" must not clear one.
TEST(KeyDecoder, EveryGlyphTypedAsUtf8GivesItsByteButControlPicturesNothing) {
  for (int b = 1; b < 256; ++b) {
    const bool control = b < 32 || b == 127;
    EXPECT_EQ(decode(utf8_glyphs[b].view()), control ? "" : "c" + std::to_string(b)) << "byte " << b;
  }
  EXPECT_EQ(decode("1000\u266a\u2190\u2302\u25d8x"), "c49 c48 c48 c48 c120");
  EXPECT_EQ(decode("\r\x7f\x08\x04\x06\x13\x01"), "c13 c8 c8 c4 c6 c19 c1") << "the control bytes themselves";
}

TEST(KeyDecoder, CodePage866TerminalPassesBytesThrough) {
  EXPECT_EQ(decode("\x84\xa4\x9b\xff", encoding::cp866), "c132 c164 c155 c255");
  EXPECT_EQ(decode("\x1b[A\x7f", encoding::cp866), "s72 c8");
}

TEST(KeyDecoder, FunctionAndCursorKeysInEveryForm) {
  const decode_case cases[] = {
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "s59 s60 s61 s62"},
      {"vt220 F1-F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "s59 s60 s61 s62 s63"},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "s64 s65 s66 s67 s68"},
      {"F11 F12", "\x1b[23~\x1b[24~", "s133 s134"},
      {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "s59 s60 s61 s62 s63"},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "s72 s80 s77 s75"},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "s72 s80 s77 s75"},
      {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", "s71 s79 s71 s79"},
      {"vt220 editing keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~", "s71 s82 s83 s79 s73 s81"},
      {"rxvt Home End", "\x1b[7~\x1b[8~", "s71 s79"},
      {"shift-tab", "\x1b[Z", "s15"},
      {"keypad in application mode", "\x1bOM\x1bOp\x1bOy\x1bOk", "c13 c48 c57 c43"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.name;
}

TEST(KeyDecoder, ModifiedKeysTakeThePcShiftedCodes) {
  const decode_case cases[] = {
      {"Shift-F1 xterm", "\x1b[1;2P", "s84"},
      {"Ctrl-F1 xterm", "\x1b[1;5P", "s94"},
      {"Alt-F1 xterm", "\x1b[1;3P", "s104"},
      {"Alt before Ctrl", "\x1b[1;7P", "s104"},
      {"Shift, Alt and Ctrl: Alt", "\x1b[1;8P\x1b[15;8~\x1b[1;8D", "s104 s108 s155"},
      {"Ctrl before Shift", "\x1b[1;6P", "s94"},
      {"Shift-F10 Ctrl-F10 Alt-F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", "s93 s103 s113"},
      {"modified F11 F12", "\x1b[23;2~\x1b[24;5~\x1b[23;3~", "s135 s138 s139"},
      {"Ctrl-Left Ctrl-Right", "\x1b[1;5D\x1b[1;5C", "s115 s116"},
      {"Ctrl-Home End PgUp PgDn", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", "s119 s117 s132 s118"},
      {"Ctrl-Up Down Ins Del", "\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~", "s141 s145 s146 s147"},
      {"Alt-Up", "\x1b[1;3A", "s152"},
      {"Shift-arrow is the arrow", "\x1b[1;2A", "s72"},
      {"Meta is dropped",
       "\x1b[1;9P"
       "a",
       "c97"},
      {"old xterm SS3 modifier", "\x1bO2P\x1bO5Q", "s84 s95"},
      {"rxvt Ctrl and Shift", "\x1b[11^\x1b[3$\x1b[23$", "s94 s83 s135"},
      {"rxvt Ctrl-Shift is Ctrl", "\x1b[11@", "s94"},
      {"rxvt shifted and ctrl arrows", "\x1b[a\x1bOd", "s72 s115"},
      {"F13-F20 (the linux console's and rxvt's Shift-F3 to Shift-F10)",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~", "s86 s87 s88 s89 s90 s91 s92 s93"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.name;
}

TEST(KeyDecoder, EscapeAndUnknownSequences) {
  const decode_case cases[] = {
      {"lone Esc at the end", "\x1b", "c27"},
      {"Esc then a letter (Alt-x)", "\x1bx", "c27 c120"},
      {"Esc Esc", "\x1b\x1b", "c27 c27"},
      {"Esc then an arrow", "\x1b\x1b[A", "c27 s72"},
      {"Esc then Cyrillic", "\x1bд", "c27 c164"},
      {"unknown CSI dropped to its final byte", "\x1b[99;3zq", "c113"},
      {"private CSI dropped", "\x1b[?1;2cq", "c113"},
      {"unknown ~ number", "\x1b[99~q", "c113"},
      {"unknown SS3", "\x1bOzq", "c113"},
      {"too many parameters", "\x1b[1;2;3;4;5Aq", "c113"},
      {"unfinished sequence dropped at the end", "\x1b[1;", ""},
      {"sequence broken by a control byte", "\x1b[1\rq", "c13 c113"},
      {"sequence broken by ESC", "\x1b[1\x1b[B", "s80"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.name;
}

TEST(KeyDecoder, UserBreakActsAnywhere) {
  EXPECT_EQ(decode("ab\x1c"
                   "c"),
            "c97 c98 B c99");
  EXPECT_EQ(decode("\x1b[1\x1c"
                   "A"),
            "B c65");
  EXPECT_EQ(decode("\xd0\x1c"), "B");
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  key_decoder d;
  std::vector<key_event> keys;
  for (std::string_view piece : {"\x1b", "[", "1;5", "D", "\xd0", "\x94", "\x1b"}) d.feed(piece, keys);
  EXPECT_EQ(describe(keys), "s115 c132");
  EXPECT_TRUE(d.pending());
  d.flush(keys);
  EXPECT_EQ(describe(keys), "s115 c132 c27");
  EXPECT_FALSE(d.pending());

  keys.clear();
  d.feed("\xe2\x96", keys);
  EXPECT_TRUE(d.pending());
  d.flush(keys);  // the cut character is dropped
  d.feed("x", keys);
  EXPECT_EQ(describe(keys), "c120");
}

}  // namespace
}  // namespace zor
