// The explorer's thumbnails without a window: the order they are made in, how a picture
// becomes one, and the 512 slots that hold them. Picture i uses slot i mod 512, so the
// memory stays bounded whatever the folder's size and a slot is found without a search.
// The slots belong to the main thread; the workers only hand finished pictures over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image/owned_image.h"

namespace glanc {

struct ListEntry;
struct PictureList;

constexpr int32_t kThumbnailSlotCount = 512;
constexpr int32_t kThumbnailsAhead = 50;

// The pictures of first..last (the visible ones) from the middle out, m, m + 1, m - 1, ...,
// then up to ahead pictures after last, held to 0..count - 1.
std::vector<int32_t> ThumbnailOrder(int32_t first, int32_t last, int32_t count,
                                    int32_t ahead = kThumbnailsAhead);

// The size of picture fitted into width x height, never larger than it is, each side at
// least 1.
void FitThumbnail(int32_t pictureWidth, int32_t pictureHeight, int32_t width, int32_t height,
                  int32_t* outWidth, int32_t* outHeight);
// thumbnail becomes picture fitted into width x height with the resampling kernel (a copy
// when it fits already, the unscaled picture when resampling fails), then, above 8 bits,
// reduced to 256 colours with Wu's quantizer (keeping its depth when that fails). 0 when
// not even a copy could be made.
int ShrinkToThumbnail(const Image* picture, int32_t width, int32_t height, int kernel,
                      Image* thumbnail);

struct ThumbnailSlot {
  const ListEntry* entry = nullptr;  // compared, never followed
  OwnedImage picture;                // empty: the picture could not be read
};

class ThumbnailSlots {
 public:
  // The slot's picture when it holds entry; null otherwise. *held tells whether the slot
  // holds entry at all (a picture that could not be read has none).
  const Image* Find(int32_t picture, const ListEntry* entry, bool* held = nullptr) const;
  void Store(int32_t picture, const ListEntry* entry, OwnedImage image);
  void Clear();
  // After the current level's pictures were sorted or one was removed: every thumbnail
  // moves to the slot of its entry's new index; those of entries no longer there go.
  void Follow(const PictureList& list);
  // A renamed entry keeps its thumbnail.
  void Rename(const ListEntry* from, const ListEntry* to);
  // The entry of a removed picture before it is freed: its slot is emptied.
  void Forget(const ListEntry* entry);
  int32_t Filled() const;

 private:
  std::array<ThumbnailSlot, kThumbnailSlotCount> slots_;
};

}  // namespace glanc
