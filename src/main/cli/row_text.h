// How glanc prints names in its rows, one rule for every command: a backslash, a control
// character and a byte that is not part of valid UTF-8 print as C escapes (\\, \n, \t, \r,
// \xHH), so that a row is one line and a name reads back exactly. With -0/--null rows end
// with NUL instead and names print as they are.
#pragma once

#include <string>
#include <string_view>

namespace glanc::cli {

// The name with the escapes above.
std::string EscapedName(std::string_view name);

// The rows of one command: names escaped and rows ended by LF, or (null) names as they are
// and rows ended by NUL.
struct RowStyle {
  bool null = false;
  std::string Name(std::string_view name) const {
    return null ? std::string(name) : EscapedName(name);
  }
  char end() const { return null ? '\0' : '\n'; }
};

// True (and the style set) when arg is -0 or --null.
bool TakeRowOption(std::string_view arg, RowStyle* style);

// The lines of glanc --help that describe the rule.
extern const char kRowTextHelp[];

}  // namespace glanc::cli
