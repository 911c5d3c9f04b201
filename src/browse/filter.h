// The extension filters of the settings that decide what is a picture and what is an
// archive.
#pragma once

#include <string_view>

#include "settings/filter_text.h"

namespace glanc {

// The tests against the picture and archive filters of the settings.
bool IsPicture(std::string_view name);
bool IsArchive(std::string_view name);

// Appends an extension to the picture filter of the settings ("Add it to the filter list?").
void AddPictureExtension(std::string_view extension);

}  // namespace glanc
