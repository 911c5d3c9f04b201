/*
 * Writes the program's desktop entry and reads such entries back. An Exec argument passes through
 * two layers: quoting for the command line first, then the escapes that string values of the file
 * use. ParseExec undoes them in the opposite order, unescaping the whole value before it splits
 * and unquotes. EntryValue hands out a value still escaped, which is the form ParseExec expects.
 */
#include "app/desktop_entry.h"

#include <cstring>

#include "app/associations.h"

namespace glanc {
namespace {

// The characters that make an Exec argument need quotes.
bool IsReserved(char c) {
  // strchr also finds the terminating null, so a null character counts as reserved too.
  return std::strchr(" \t\n\"'\\><~|&;$*?#()`", c) != nullptr;
}

// The escapes every string value of the file may hold.
std::optional<std::string> UnescapeValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); i++) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    // A backslash at the very end has nothing to escape and makes the value malformed.
    if (++i >= value.size()) return std::nullopt;
    switch (value[i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::string EscapeValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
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
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
  // An empty argument needs quotes as well, or it would vanish when the line is split.
  bool quote = argument.empty();
  for (char c : argument) quote = quote || IsReserved(c);
  std::string arg;
  if (quote) arg += '"';
  for (char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
    arg += c;
    if (c == '%') arg += '%';
  }
  if (quote) arg += '"';
  // Escaping comes last because it must also double the backslashes that quoting added. The path
  // /a$b becomes "/a\$b" with its quotes and then "/a\\$b" in the file; a single backslash in a
  // path ends up as four.
  return EscapeValue(arg);
}

std::string ExecValue(const std::string& executable) {
  // GLib looks for the program of Exec before it undoes the %% of a path holding "%", and
  // finds none; through env the program is an argument, which it expands as it should.
  const char* through = executable.find('%') != std::string::npos ? "env " : "";
  // /opt/50%/g gives: env /opt/50%%/g %F. The percent sign is doubled but does not by itself call
  // for quotes.
  return through + QuoteExecArgument(executable) + " %F";
}

std::string DesktopEntryText(const std::string& executable, const std::string& icon) {
  std::string types;
  for (const AssociationExtension& e : kAssociationExtensions) {
    const std::string type = e.mimeType;
    // Extensions sharing a type must list it once. The first test covers the start of the list,
    // the second the rest; matching the semicolons too keeps a type from being taken for part of a
    // longer one.
    if (types.find(type + ";") == 0 || types.find(";" + type + ";") != types.npos) continue;
    types += type + ";";
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Glancerly\n"
         "GenericName=Picture Viewer\n"
         "Comment=View, browse and convert pictures, also inside archives\n"
         "Exec=" +
         ExecValue(executable) +
         "\n"
         "Icon=" +
         EscapeValue(icon) +
         "\n"
         "Terminal=false\n"
         "Categories=Graphics;Viewer;\n"
         "MimeType=" +
         types + "\n";
}

std::optional<std::vector<std::string>> ParseExec(std::string_view value,
                                                  const std::vector<std::string>& files) {
  const std::optional<std::string> text = UnescapeValue(value);
  if (!text) return std::nullopt;
  std::vector<std::string> args;
  const std::string& s = *text;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\n') {
      i++;
      continue;
    }
    std::string arg;
    bool hadCode = false;  // a field code that gives nothing leaves no argument
    if (s[i] == '"') {
      for (i++;; i++) {
        if (i >= s.size()) return std::nullopt;  // no closing quote
        if (s[i] == '"') break;
        if (s[i] == '\\') {
          if (i + 1 >= s.size() || !std::strchr("\"`$\\", s[i + 1])) return std::nullopt;
          arg += s[++i];
        } else if (s[i] == '%') {
          // Inside quotes only the doubled percent sign is accepted; a field code there makes the
          // value malformed.
          if (i + 1 >= s.size() || s[i + 1] != '%') return std::nullopt;  // no codes in quotes
          arg += '%';
          i++;
        } else {
          arg += s[i];
        }
      }
      i++;
    } else {
      for (; i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\n'; i++) {
        if (s[i] == '%') {
          if (++i >= s.size()) return std::nullopt;
          const char code = s[i];
          if (code == '%') {
            arg += '%';
          } else if (code == 'f' || code == 'u') {
            if (!files.empty()) arg += files[0];
            hadCode = true;
          } else if (code == 'F' || code == 'U') {
            // Only as a whole argument: each file becomes one.
            for (const std::string& f : files) args.push_back(f);
            hadCode = true;
          } else {
            hadCode = true;  // %i, %c, %k and the deprecated codes give nothing here
          }
          continue;
        }
        // Blanks have already ended the loop, so this rejects the other reserved characters, such
        // as a quote or $ in the middle of a bare argument.
        if (IsReserved(s[i])) return std::nullopt;
        arg += s[i];
      }
    }
    // %F has put its files straight into args and left arg empty, so no extra argument follows
    // them. An empty pair of quotes has no code and does stay as an empty argument. With files a
    // and b, env /opt/50%%/g %F yields env, /opt/50%/g, a, b.
    if (hadCode && arg.empty()) continue;
    args.push_back(std::move(arg));
  }
  // A value that is blank, or whose codes all gave nothing, names no program to run.
  if (args.empty()) return std::nullopt;
  return args;
}

std::optional<std::string> EntryValue(std::string_view text, std::string_view key) {
  bool inEntry = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == text.npos ? std::string_view() : text.substr(end + 1);
    if (line.starts_with("[")) {
      // Any other group header switches reading off, so a key of the same name in another group is
      // not picked up.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const size_t eq = line.find('=');
    if (eq == line.npos) continue;
    std::string_view k = line.substr(0, eq);
    while (!k.empty() && k.back() == ' ') k.remove_suffix(1);
    // Spaces around the equals sign are not part of key or value. The first match wins, and a key
    // with nothing after the sign gives an empty string, not none.
    if (k != key) continue;
    std::string_view v = line.substr(eq + 1);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return std::string(v);
  }
  return std::nullopt;
}

}  // namespace glanc
