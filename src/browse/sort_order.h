// The comparisons behind the sort orders of the picture list.
#pragma once

#include <string_view>

#include "browse/list_entry.h"

namespace glanc {

// The name order: each name is split after its last '/' or '\' (a separator in the first
// position does not count) and the folder parts are compared before the file parts. Parts
// compare byte by byte as signed values with a-z folded to upper case, so bytes 0x80-0xFF
// come before all ASCII; a prefix comes first. No numeric ordering: page10 < page9.
int CompareNames(std::string_view a, std::string_view b);

// Three-way comparisons of two entries for the sort kinds (ascending); ties fall back on
// the name order.
int CompareByName(const ListEntry& a, const ListEntry& b);
int CompareByExtension(const ListEntry& a, const ListEntry& b);
int CompareBySize(const ListEntry& a, const ListEntry& b);
int CompareByDate(const ListEntry& a, const ListEntry& b);

}  // namespace glanc
