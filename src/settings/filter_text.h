// The stored form of an extension filter (the picture, archive and open-dialog filters of
// the settings) and the test of a name against one.
#pragma once

#include <string>
#include <string_view>

namespace glanc {

// The stored form of a filter text: spaces and asterisks removed, letters folded to upper
// case (picture and archive filters) or lower case (the open dialog's filter), so
// "*.jpg; *.png" is stored as ".JPG;.PNG".
enum class FilterCase { Upper, Lower };
std::string NormalizeFilter(std::string_view text, FilterCase fold);

// True when the extension of name (from its last '.', not counting a dot in the first
// position of its last part) is one of the filter's items, compared without regard to
// case. A name without an extension, or with only the dot, matches nothing; so does an
// empty filter. ".jpg" matches the item ".JPG" but not ".JPEG"; ".jp" does not match ".JPG".
bool MatchesFilter(std::string_view filter, std::string_view name);

// Appends an extension to a filter: ";" first when the filter does not end in one, then the
// extension upper-cased, then ";".
void AppendFilterExtension(std::string& filter, std::string_view extension);

}  // namespace glanc
