/*
 * Reads, edits and writes back a mimeapps.list held as a vector of lines. ParseMimeApps checks
 * each line but stores it untouched, DefaultFor and SetDefault work within the range FindGroup
 * finds, and MimeAppsText joins the lines again, so a list that was not edited comes back byte for
 * byte. FirstId and WithoutId handle the values, which are IDs separated by ';'.
 */
#include "app/mime_apps.h"

namespace glanc {
namespace {

constexpr std::string_view kGroup = "[Default Applications]";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The '\r' goes too, so files with CRLF line ends parse; the stored line keeps it.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool IsGroup(std::string_view line) {
  line = Trim(line);
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// The key of an entry line; empty for any other line.
std::string_view KeyOf(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == '#' || t.front() == '[') return {};
  const size_t eq = t.find('=');
  return eq == t.npos ? std::string_view() : Trim(t.substr(0, eq));
}

// The lines of the group: [begin, end) after its header; begin is npos when it is missing.
void FindGroup(const MimeAppsList& list, size_t* begin, size_t* end) {
  *begin = *end = std::string::npos;
  for (size_t i = 0; i < list.lines.size(); i++) {
    if (!IsGroup(list.lines[i])) continue;
    // Any header after the group ends it, even a second one of the same name, so entries under a
    // repeated header are not seen.
    if (*begin != std::string::npos) {
      *end = i;
      return;
    }
    if (Trim(list.lines[i]) == kGroup) *begin = i + 1;
  }
  if (*begin != std::string::npos) *end = list.lines.size();
}

}  // namespace

bool ParseMimeApps(std::string_view text, MimeAppsList* list, std::string* why) {
  list->lines.clear();
  list->endsWithNewline = text.empty() || text.back() == '\n';
  bool inGroup = false;
  size_t number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without '\n' empties text, which ends the loop.
    text = end == text.npos ? std::string_view() : text.substr(end + 1);
    number++;
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == '#') {
    } else if (t.front() == '[') {
      if (!IsGroup(t)) {
        if (why) *why = "line " + std::to_string(number) + " is not a group header";
        return false;
      }
      inGroup = true;
    } else if (t.find('=') == t.npos || KeyOf(t).empty()) {
      if (why) *why = "line " + std::to_string(number) + " is not an entry";
      return false;
    } else if (!inGroup) {
      if (why) *why = "line " + std::to_string(number) + " comes before any group";
      return false;
    }
    list->lines.emplace_back(line);
  }
  return true;
}

std::string MimeAppsText(const MimeAppsList& list) {
  std::string text;
  for (size_t i = 0; i < list.lines.size(); i++) {
    text += list.lines[i];
    if (i + 1 < list.lines.size() || list.endsWithNewline) text += '\n';
  }
  return text;
}

std::optional<std::string> DefaultFor(const MimeAppsList& list, std::string_view type) {
  size_t begin, end;
  FindGroup(list, &begin, &end);
  if (begin == std::string::npos) return std::nullopt;
  // A key given twice: the last one counts, as key-file readers take it.
  std::optional<std::string> value;
  // type must not be empty, since KeyOf returns an empty key for blank lines, comments and
  // headers, and those would then match.
  for (size_t i = begin; i < end; i++) {
    if (KeyOf(list.lines[i]) != type) continue;
    const std::string_view line = list.lines[i];
    value = std::string(Trim(line.substr(line.find('=') + 1)));
  }
  return value;
}

void SetDefault(MimeAppsList& list, std::string_view type,
                const std::optional<std::string>& value) {
  size_t begin, end;
  FindGroup(list, &begin, &end);
  const std::string line = std::string(type) + "=" + value.value_or("");
  if (begin == std::string::npos) {
    if (!value) return;
    // A blank line parts the new group from what precedes it, unless the list is empty or already
    // ends with one.
    if (!list.lines.empty() && !Trim(list.lines.back()).empty()) list.lines.emplace_back();
    list.lines.emplace_back(kGroup);
    list.lines.push_back(line);
    list.endsWithNewline = true;
    return;
  }
  bool done = false;
  for (size_t i = begin; i < end; i++) {
    if (KeyOf(list.lines[i]) != type) continue;
    // The first entry of the key takes the new value and later duplicates are erased; with no
    // value, all of them are.
    if (value && !done) {
      list.lines[i] = line;
      done = true;
    } else {
      list.lines.erase(list.lines.begin() + long(i));
      // Steps back because the next line has moved into this place. begin lies after the header
      // and is at least 1, so i does not wrap.
      i--;
      end--;
    }
  }
  if (value && !done) {
    // After the group's last entry, before the blank lines that part it from the next.
    size_t at = end;
    while (at > begin && Trim(list.lines[at - 1]).empty()) at--;
    list.lines.insert(list.lines.begin() + long(at), line);
  }
}

bool SaysNothing(const MimeAppsList& list) {
  for (const std::string& line : list.lines)
    if (!Trim(line).empty() && Trim(line) != kGroup) return false;
  return true;
}

std::string FirstId(std::string_view value) {
  value = Trim(value);
  return std::string(Trim(value.substr(0, value.find(';'))));
}

std::string WithoutId(std::string_view value, std::string_view id) {
  std::string out;
  while (!value.empty()) {
    const size_t end = value.find(';');
    const std::string_view one = Trim(value.substr(0, end));
    value = end == value.npos ? std::string_view() : value.substr(end + 1);
    // Each ID kept gets its own ';', and empty parts vanish: "a.desktop;;b.desktop" without
    // "a.desktop" gives "b.desktop;".
    if (!one.empty() && one != id) out += std::string(one) + ";";
  }
  return out;
}

}  // namespace glanc
