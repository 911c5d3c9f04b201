// ASCII case folding, comparisons and locale-independent number texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);

// Three-way comparison of bytes as unsigned values with ASCII letters folded to upper case;
// a prefix sorts first. Negative, zero or positive.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);

// Whole-text decimal parsing with overflow checks, independent of the locale. A leading '+'
// is not accepted; surrounding spaces are not skipped.
std::optional<int64_t> ParseInt64(std::string_view s);
std::optional<int32_t> ParseInt32(std::string_view s);

std::string IntText(int64_t v);

// The parts of s between commas, empty ones included: "a,,b" gives "a", "", "b"; "" gives
// one empty part.
std::vector<std::string_view> SplitCommas(std::string_view s);

// The longest prefix of s of at most maxBytes bytes that does not end inside a UTF-8
// sequence: texts cut to a field's limit stay valid UTF-8.
std::string_view CutUtf8(std::string_view s, size_t maxBytes);

// True when s holds a CR or LF, which would break a line-based file.
inline bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != s.npos;
}

}  // namespace glanc
