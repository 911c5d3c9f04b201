// The names a batch run writes: the file-name pattern ("pic###" numbers the outputs pic001,
// pic002, ...), the output extension of an encoder, and the one name per input, each a plain
// file name inside the output folder.
#pragma once

#include <string>
#include <string_view>

namespace glanc {

struct CodecEntry;

enum class PatternProblem {
  kNone,
  kTooLong,   // 20 bytes or more
  kNoNumber,  // no "#": every output would get the same name
  kNotAName,  // holds a "/" or a control character: not a file-name part
};

PatternProblem CheckPattern(std::string_view pattern);
// The message for the user: "Pattern too long!", "Name is not unique. Please use # in
// pattern!", "The pattern must be a file name: no \"/\" in it."; empty for kNone.
std::string_view PatternMessage(PatternProblem problem);

// The pattern with its first run of n "#" replaced by number, padded with zeros to n digits
// (a longer number keeps all its digits); every other character is literal.
std::string FormatPattern(std::string_view pattern, int number);

// The output extension of an encoder: its first pattern up to the first ";" with every "*"
// dropped, at most 9 characters (".jpg").
std::string BatchExtension(const CodecEntry& encoder);

// The output name of input number (1-based) called picture_name: the formatted pattern plus
// extension when pattern is not empty, else the picture's file-name part with its extension
// (from the last dot) replaced by extension, or extension appended when it has none.
std::string BatchOutputName(std::string_view pattern, int number, std::string_view picture_name,
                            std::string_view extension);

// True when name can only name a file inside a folder: not empty, not "." or "..", no "/"
// and no NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace glanc
