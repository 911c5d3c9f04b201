/*
 * Turns names into text that stays on one row, and recognises the option that switches the
 * escaping off. EscapedName walks the bytes once: ASCII goes through a switch of escapes, while a
 * byte of 0x80 or more is put to Utf8Length, whose answer decides between copying a sequence whole
 * and printing one byte through PutHex. Nothing is kept between calls; the choice of style lives
 * in the caller's RowStyle.
 */
#include "main/cli/row_text.h"

#include <cstdint>

namespace glanc::cli {
namespace {

// The length of the valid UTF-8 sequence at s[i] (shortest form, no surrogates, at most
// U+10FFFF); 0 when the byte there does not start one.
size_t Utf8Length(std::string_view s, size_t i) {
  // char may be signed, and bytes from 0x80 up would then compare as negative numbers.
  const auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b = at(i);
  size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; k++)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  // The second byte is enough to tell these cases: E0 9F BF would spell U+07FF, which already fits
  // in two bytes.
  const uint8_t second = at(i + 1);
  if (b == 0xE0 && second < 0xA0) return 0;   // overlong
  if (b == 0xED && second >= 0xA0) return 0;  // surrogates
  if (b == 0xF0 && second < 0x90) return 0;   // overlong
  if (b == 0xF4 && second >= 0x90) return 0;  // past U+10FFFF
  return n;
}

void PutHex(std::string& out, uint8_t b) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

}  // namespace

const char kRowTextHelp[] =
    "names in rows: a backslash, a control character and a byte that is not valid UTF-8\n"
    "print as C escapes (\\\\, \\n, \\t, \\r, \\xHH); with -0 or --null (scan, list, info) rows\n"
    "end with NUL instead of a line feed and names print unescaped\n";

std::string EscapedName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const uint8_t b = static_cast<uint8_t>(name[i]);
    if (b >= 0x80) {
      if (size_t n = Utf8Length(name, i)) {
        out.append(name.substr(i, n));
        i += n;
      } else {
        // Only one byte is consumed, so the next is judged afresh: C3 followed by 'A' prints as
        // \xc3A.
        PutHex(out, b);
        i++;
      }
      continue;
    }
    switch (b) {
      // Doubled so that a real backslash followed by n cannot be confused with an escaped line
      // feed.
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (b < 0x20 || b == 0x7F)
          PutHex(out, b);
        else
          out += static_cast<char>(b);
    }
    i++;
  }
  return out;
}

bool TakeRowOption(std::string_view arg, RowStyle* style) {
  if (arg != "-0" && arg != "--null") return false;
  style->null = true;
  return true;
}

}  // namespace glanc::cli
