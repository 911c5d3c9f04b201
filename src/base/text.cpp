/*
 * Locale-free text helpers built on each other: the equality and prefix tests end in
 * CompareNoCase, and the 32-bit parser narrows the 64-bit one. SplitCommas and CutUtf8 return
 * views into the caller's text, which must outlive them.
 */
#include "base/text.h"

#include <charconv>

namespace glanc {

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; i++) {
    // Unsigned, so bytes above 127 sort after ASCII. Folding to upper case also puts letters
    // before '_': 'a' becomes 65, below 95.
    auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::optional<int64_t> ParseInt64(std::string_view s) {
  int64_t v = 0;
  if (s.empty() || s[0] == '+') return std::nullopt;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<int32_t> ParseInt32(std::string_view s) {
  auto v = ParseInt64(s);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::vector<std::string_view> SplitCommas(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t comma = s.find(',');
    parts.push_back(s.substr(0, comma));
    if (comma == s.npos) return parts;
    s.remove_prefix(comma + 1);
  }
}

std::string_view CutUtf8(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s;
  // s[n] is the first byte cut off and exists because s is longer than maxBytes. For "aé" (61 C3
  // A9) cut to 2, s[2] is A9, so n drops to 1 and "a" is left.
  size_t n = maxBytes;
  // Back up over continuation bytes (10xxxxxx) to the start of the cut sequence; a sequence
  // is at most 4 bytes long, so text that is not UTF-8 loses at most 3 more bytes.
  for (int k = 0; k < 3 && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80; k++) n--;
  return s.substr(0, n);
}

std::string IntText(int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters, so 24 bytes suffice and the
  // error code needs no check.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  return std::string(buf, end);
}

}  // namespace glanc
