// Code page 866: the byte encoding of every text the program draws, and the
// compile-time conversion that lets the source hold those texts as UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor::cp866 {

// The glyph each byte shows on the screen, as a Unicode code point. Bytes
// below 32 and 127 show the symbols of the PC character set; byte 0 is blank.
inline constexpr std::array<char32_t, 256> glyphs = {
    // 0x00
    U' ',
    U'☺',
    U'☻',
    U'♥',
    U'♦',
    U'♣',
    U'♠',
    U'•',
    U'◘',
    U'○',
    U'◙',
    U'♂',
    U'♀',
    U'♪',
    U'♫',
    U'☼',
    // 0x10
    U'►',
    U'◄',
    U'↕',
    U'‼',
    U'¶',
    U'§',
    U'▬',
    U'↨',
    U'↑',
    U'↓',
    U'→',
    U'←',
    U'∟',
    U'↔',
    U'▲',
    U'▼',
    // 0x20
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'⌂',
    // 0x80
    U'А',
    U'Б',
    U'В',
    U'Г',
    U'Д',
    U'Е',
    U'Ж',
    U'З',
    U'И',
    U'Й',
    U'К',
    U'Л',
    U'М',
    U'Н',
    U'О',
    U'П',
    U'Р',
    U'С',
    U'Т',
    U'У',
    U'Ф',
    U'Х',
    U'Ц',
    U'Ч',
    U'Ш',
    U'Щ',
    U'Ъ',
    U'Ы',
    U'Ь',
    U'Э',
    U'Ю',
    U'Я',
    U'а',
    U'б',
    U'в',
    U'г',
    U'д',
    U'е',
    U'ж',
    U'з',
    U'и',
    U'й',
    U'к',
    U'л',
    U'м',
    U'н',
    U'о',
    U'п',
    // 0xB0
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // 0xE0
    U'р',
    U'с',
    U'т',
    U'у',
    U'ф',
    U'х',
    U'ц',
    U'ч',
    U'ш',
    U'щ',
    U'ъ',
    U'ы',
    U'ь',
    U'э',
    U'ю',
    U'я',
    U'Ё',
    U'ё',
    U'Є',
    U'є',
    U'Ї',
    U'ї',
    U'Ў',
    U'ў',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'№',
    U'¤',
    U'■',
    U'\u00A0',
};

// The byte whose glyph is `c`, or -1 when code page 866 has none. The blank
// is byte 32, not the blank-looking byte 0.
constexpr int from_unicode(char32_t c) {
  if (c < 0x80) return c >= 0x20 ? static_cast<int>(c) : -1;
  for (int b = 0; b < 256; ++b) {
    if (b != 0 && glyphs[b] == c) return b;
  }
  return -1;
}

// Decodes one UTF-8 sequence at s[i], advancing i; returns -1 for a broken one.
constexpr long decode_utf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead >= 0xF8) return -1;
  long c = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size()) return -1;
    const auto next = static_cast<unsigned char>(s[i++]);
    if ((next & 0xC0) != 0x80) return -1;
    c = (c << 6) | (next & 0x3F);
  }
  return c;
}

// A text of code-page-866 bytes made at compile time; it views as the bytes.
template <std::size_t N>
struct text {
  std::array<char, N> bytes{};
  constexpr std::string_view view() const { return {bytes.data(), N}; }
  constexpr operator std::string_view() const { return view(); }
};

template <std::size_t N>
struct utf8_literal {
  char chars[N]{};
  consteval utf8_literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

// Converts a UTF-8 text to code page 866; a character the code page lacks
// makes the call fail to compile.
consteval std::size_t encoded_length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    const long c = decode_utf8(s, i);
    if (c < 0) throw "broken UTF-8 in a screen text";
  }
  return n;
}

}  // namespace zor::cp866

namespace zor {

// "Текст"_cp866 is the text's code-page-866 bytes, converted by the compiler.
template <cp866::utf8_literal S>
consteval auto operator""_cp866() {
  constexpr std::string_view source = S.view();
  cp866::text<cp866::encoded_length(source)> out;
  std::size_t i = 0;
  for (char& byte : out.bytes) {
    const long c = cp866::decode_utf8(source, i);
    const int b =
        (c == U'\t' || c == U'\r' || c == U'\n') ? static_cast<int>(c) : cp866::from_unicode(static_cast<char32_t>(c));
    if (b < 0) throw "a screen text holds a character that code page 866 lacks";
    byte = static_cast<char>(b);
  }
  return out;
}

}  // namespace zor
