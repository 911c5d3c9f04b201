/*
 * Checks a file-name pattern and derives output names from it, or from the picture's own name when
 * the pattern is empty. Both ways end with the encoder's extension. A picture's name does not pass
 * through CheckPattern, so IsPlainFileName is there to test the finished name.
 */
#include "batch/batch_naming.h"

#include <algorithm>

#include "base/path.h"
#include "base/text.h"
#include "image/codec_table.h"
#include "settings/options.h"

namespace glanc {

PatternProblem CheckPattern(std::string_view pattern) {
  // The order of the tests picks the message: a long pattern without "#" is reported as too long.
  if (pattern.size() > kMaxBatchPattern) return PatternProblem::kTooLong;
  if (pattern.find('#') == pattern.npos) return PatternProblem::kNoNumber;
  // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
  // characters without the cast.
  const bool control = std::any_of(pattern.begin(), pattern.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (control || pattern.find('/') != pattern.npos) return PatternProblem::kNotAName;
  return PatternProblem::kNone;
}

std::string_view PatternMessage(PatternProblem problem) {
  switch (problem) {
    case PatternProblem::kNone:
      return {};
    case PatternProblem::kTooLong:
      return "Pattern too long!";
    case PatternProblem::kNoNumber:
      return "Name is not unique. Please use # in pattern!";
    case PatternProblem::kNotAName:
      return "The pattern must be a file name: no \"/\" in it.";
  }
  return {};
}

std::string FormatPattern(std::string_view pattern, int number) {
  const size_t first = pattern.find('#');
  if (first == pattern.npos) return std::string(pattern);
  size_t end = pattern.find_first_not_of('#', first);
  // A run that reaches the end of the pattern has no character after it; substr would throw on
  // npos.
  if (end == pattern.npos) end = pattern.size();
  std::string digits = IntText(number);
  // "pic###" with 7 has a run of 3, so "7" gets two zeros: "pic007". With 1234 nothing is padded.
  if (digits.size() < end - first) digits.insert(0, end - first - digits.size(), '0');
  return std::string(pattern.substr(0, first)) + digits + std::string(pattern.substr(end));
}

std::string BatchExtension(const CodecEntry& encoder) {
  std::string_view patterns = encoder.extensions ? encoder.extensions : "";
  // Without a ";" find returns npos and the whole text is kept. "*.jpg;*.jpeg" becomes "*.jpg",
  // then ".jpg".
  patterns = patterns.substr(0, patterns.find(';'));
  std::string extension;
  for (char c : patterns)
    if (c != '*') extension += c;
  return extension.substr(0, 9);
}

std::string BatchOutputName(std::string_view pattern, int number, std::string_view picture_name,
                            std::string_view extension) {
  if (!pattern.empty()) return FormatPattern(pattern, number) + std::string(extension);
  // An archive member's name may hold its folders; only the file-name part is written.
  const std::string_view name = NamePart(picture_name);
  const std::string_view stem = name.substr(0, name.size() - ExtensionPart(name).size());
  return std::string(stem) + std::string(extension);
}

bool IsPlainFileName(std::string_view name) {
  // A NUL would end the path early in the system calls that take a C string.
  return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos &&
         name.find('\0') == name.npos;
}

}  // namespace glanc
