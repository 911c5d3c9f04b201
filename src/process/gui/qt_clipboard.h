// The system clipboard for edit mode through QClipboard. Our own copies travel as the packed
// bitmap itself (so 1-, 4- and 8-bit pictures come back as they went) beside an image every
// other program understands; pictures from other programs arrive as Qt images and are made
// into a 32-bit packed bitmap, which the core then checks like every bitmap from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "process/edit_surface.h"

namespace glanc {

// The mime type of our own packed bitmaps.
inline constexpr char kDibMimeType[] = "application/x-glancerly-dib";

bool ReadClipboardDib(DibBytes* dib, std::string* why);
bool WriteClipboardDib(const uint8_t* dib, size_t size, std::string* why);
// Whether the clipboard offers a picture ("Paste" and the paste commands are enabled).
bool ClipboardHasPicture();

}  // namespace glanc
