// The open dialog's request: its title, initial folder and file, and the filter pairs made
// from the picture, archive and open-dialog filters of the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

struct PictureList;

struct DialogFilter {
  std::string description;  // "Picture files"
  std::string patterns;     // "*.BMP;*.EMF;" (as the filter text, with '*' before each '.')
};

struct OpenDialogRequest {
  std::string title = "Select a file to open";
  std::string folder;       // initial folder
  std::string initialFile;  // folder + "/" + the list's dialog file name
  std::vector<DialogFilter> filters;
  int32_t filterIndex = 1;  // 1-based; the last chosen is reused while the program runs
};

// Patterns from a filter text: '*' before every '.', ';' at the end; "" for an empty
// filter. At most 1022 characters, cut after the last whole pattern that fits.
std::string FilterPatterns(std::string_view filter);

// The pairs: "Picture files", "Archive files", the open-dialog filter described by its own
// patterns without asterisks, and "All files" with "*" (a name without a dot is a file too);
// each only when its patterns are not empty.
std::vector<DialogFilter> OpenDialogFilters(std::string_view pictureFilter,
                                            std::string_view archiveFilter,
                                            std::string_view openDialogFilter);

// The request for the list's folder with the filters of the settings.
OpenDialogRequest MakeOpenDialogRequest(const PictureList& list, int32_t filterIndex);

// Patterns as a dialog without a case-insensitive mode needs them: each letter of a
// pattern becomes a bracket of both cases ("*.jpg" -> "*.[jJ][pP][gG]"), patterns separated
// by spaces.
std::string CaseInsensitivePatterns(std::string_view patterns);

// Whether name matches one of the patterns ("*.BMP;*.png;"), ignoring case: the program's
// own test of what the dialog lists.
bool MatchesDialogPatterns(std::string_view patterns, std::string_view name);

}  // namespace glanc
