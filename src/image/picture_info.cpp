/*
 * Keeps a PictureInfo and its array of frames through repeated loads. InitPictureInfo comes first,
 * because resetting, freeing and GetFrame all rely on frame_count and frames. GetFrame grows the
 * array, ResetPictureInfo shrinks the count to at most one, and FreePictureInfo returns the record
 * to its initial state.
 */
#include "image/picture_info.h"

#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "image/image.h"

namespace glanc {

void InitPictureInfo(PictureInfo* info) {
  std::memset(info, 0, sizeof(PictureInfo));
  info->dpi_x = info->dpi_y = 96;
}

// Leaves recognized and abort alone, so an abort requested while decoders are being tried survives
// the reset before the next one.
void ResetPictureInfo(PictureInfo* info) {
  info->message[0] = '\0';
  info->width = info->height = info->file_bpp = 0;
  info->dpi_x = info->dpi_y = 96;
  info->page_count = 1;
  info->reserved156 = 1;
  info->damaged = 0;
  for (int32_t i = 1; i < info->frame_count; i++) FreeImage(&info->frames[i]);
  if (info->frame_count > 1) info->frame_count = 1;
  if (info->frame_count == 1) {
    Image* f = &info->frames[0];
    f->width = f->height = f->bpp = 0;
    f->gray = 0;
    f->reserved48 = 0;
    f->has_alpha = 0;
    f->palette_alpha = 0;
    f->transparent = -1;
  }
}

void FreePictureInfo(PictureInfo* info) {
  for (int32_t i = 0; i < info->frame_count; i++) FreeImage(&info->frames[i]);
  std::free(info->frames);
  InitPictureInfo(info);
}

Image* GetFrame(PictureInfo* info, int32_t n) {
  if (n < 0 || n >= kMaxFrames) return nullptr;
  if (n < info->frame_count) return &info->frames[n];
  // Image records are plain bytes, so the array may move with realloc.
  auto* grown = static_cast<Image*>(std::realloc(info->frames, sizeof(Image) * (size_t(n) + 1)));
  // A failed realloc leaves the old array valid, so info still owns its frames.
  if (!grown) return nullptr;
  info->frames = grown;
  for (int32_t i = info->frame_count; i <= n; i++) InitImage(&info->frames[i]);
  info->frame_count = n + 1;
  return &info->frames[n];
}

void SetMessage(PictureInfo* info, std::string_view text) {
  std::string_view cut = CutUtf8(text, kMessageSize - 1);
  // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
  if (!cut.empty()) std::memcpy(info->message, cut.data(), cut.size());
  info->message[cut.size()] = '\0';
}

}  // namespace glanc
