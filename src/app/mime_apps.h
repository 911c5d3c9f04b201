// The user's mimeapps.list: the default application of each MIME type in its
// [Default Applications] group. The file is kept line for line: a change touches only the
// one entry it is about, and every other line, group and entry stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

struct MimeAppsList {
  std::vector<std::string> lines;  // without their line ends
  bool endsWithNewline = true;
};

// False, with the line that does not read, when text is not a key file: every line must be
// blank, a comment, a "[group]" header or "key=value", and entries come after a header.
bool ParseMimeApps(std::string_view text, MimeAppsList* list, std::string* why);
std::string MimeAppsText(const MimeAppsList& list);

// The value of type in [Default Applications]; none when absent.
std::optional<std::string> DefaultFor(const MimeAppsList& list, std::string_view type);
// Sets the value (adding the entry, and the group at the end when missing), or removes the
// entry when value is none.
void SetDefault(MimeAppsList& list, std::string_view type, const std::optional<std::string>& value);

// Whether the list says nothing: blank lines and at most an empty [Default Applications]
// group (what giving back the last default leaves of a list we made).
bool SaysNothing(const MimeAppsList& list);

// The first desktop-file ID of a value ("a.desktop;b.desktop;" gives "a.desktop").
std::string FirstId(std::string_view value);
// The value without id, "" when nothing else is left.
std::string WithoutId(std::string_view value, std::string_view id);

}  // namespace glanc
