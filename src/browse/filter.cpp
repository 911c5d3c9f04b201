/*
 * Tests names against the filters in the global settings, looked up on each call, so a changed
 * filter applies from the next test.
 */
#include "browse/filter.h"

#include "settings/options.h"

namespace glanc {

bool IsPicture(std::string_view name) {
  return MatchesFilter(TheOptions().pictureFilter, name);
}

bool IsArchive(std::string_view name) {
  return MatchesFilter(TheOptions().archiveFilter, name);
}

void AddPictureExtension(std::string_view extension) {
  AppendFilterExtension(TheOptions().pictureFilter, extension);
}

}  // namespace glanc
