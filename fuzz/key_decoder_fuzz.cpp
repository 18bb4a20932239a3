// The terminal's key decoder on arbitrary byte streams.
//
// Input: byte 0 picks the terminal's encoding (bit 0) and seeds the cut of
// the stream into pieces; the rest is the stream. Checked:
// - every event is a character code, a scan code (never 0) or the break,
//   never a hang-up;
// - no more events than bytes: the work per byte is bounded;
// - every Ctrl-\ byte is one break, wherever it stands, and nothing else is;
// - the events do not depend on how the stream is cut into reads;
// - after a flush nothing is pending, and a plain text typed next (every
//   character the terminal can send for a code-page-866 byte from 32 up)
//   comes back as exactly its codes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.hpp"
#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace {

using namespace zor;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

bool same(const std::vector<key_event>& a, const std::vector<key_event>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].what != b[i].what || a[i].code != b[i].code) return false;
  }
  return true;
}

// The codes a plain text can hold: from the blank up, without 127 (the
// terminal's Backspace byte) and without glyphs that two bytes share.
bool typeable(std::uint8_t b) { return b >= 32 && b != 127 && cp866::from_unicode(cp866::glyphs[b]) == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const encoding e = (data[0] & 1) != 0 ? encoding::cp866 : encoding::utf8;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  key_decoder whole(e);
  std::vector<key_event> at_once;
  whole.feed(stream, at_once);

  key_decoder pieces(e);
  std::vector<key_event> in_pieces;
  std::uint32_t seed = data[0] * 2654435761u + 1;
  for (std::size_t at = 0; at < stream.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t n = 1 + (seed >> 16) % 7;
    pieces.feed(stream.substr(at, n), in_pieces);
    at += n;
  }
  if (!same(at_once, in_pieces)) fail("the events depend on how the stream is cut");
  if (whole.pending() != pieces.pending()) fail("what is pending depends on how the stream is cut");

  whole.flush(at_once);
  if (whole.pending()) fail("something is pending after a flush");
  if (at_once.size() > stream.size()) fail("more events than bytes");

  std::size_t breaks = 0;
  for (const key_event& k : at_once) {
    switch (k.what) {
      case key_event::kind::character:
        break;
      case key_event::kind::scan_code:
        if (k.code == 0) fail("a scan code of 0");
        break;
      case key_event::kind::user_break:
        ++breaks;
        break;
      default:
        fail("an event that is neither a key nor the break");
    }
  }
  // Control keys come from control bytes only, never from the pictures the
  // screen draws for them: Backspace from 8 or 127, Enter from 13 or the
  // keypad's (ESC O M), Esc from ESC, any other from its own byte.
  const auto holds = [&](char c) { return stream.find(c) != std::string_view::npos; };
  for (const key_event& k : at_once) {
    if (k.what != key_event::kind::character || (k.code >= 32 && k.code != 127)) continue;
    const bool from_its_byte = k.code == 8    ? holds(8) || holds(127)
                               : k.code == 13 ? holds(13) || holds(27)
                                              : holds(static_cast<char>(k.code));
    if (!from_its_byte) fail("a control key without its control byte");
  }

  std::size_t break_bytes = 0;
  for (char c : stream) break_bytes += c == 0x1C;
  if (breaks != break_bytes) fail("the breaks are not the Ctrl-\\ bytes");

  // A plain text after the garbage and a flush: the stream's bytes taken as
  // code-page-866 codes, as the terminal would send them.
  std::string codes, sent;
  for (char c : stream) {
    const auto b = static_cast<std::uint8_t>(c);
    if (!typeable(b)) continue;
    codes += c;
    if (e == encoding::cp866) {
      sent += c;
    } else {
      sent += utf8_glyphs[b].view();
    }
  }
  std::vector<key_event> text;
  whole.feed(sent, text);
  if (whole.pending()) fail("a complete text leaves something pending");
  if (text.size() != codes.size()) fail("a plain text does not come back key for key");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (text[i].what != key_event::kind::character || text[i].code != static_cast<std::uint8_t>(codes[i])) {
      fail("a plain text does not come back as its codes");
    }
  }
  return 0;
}
