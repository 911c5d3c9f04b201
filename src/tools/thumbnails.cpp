/*
 * Chooses the order in which thumbnails are made, shrinks a picture into one, and keeps the
 * finished ones in a fixed table indexed by picture number. Distant pictures share a slot, so the
 * entry pointer stored there decides whose thumbnail it is. Changes to the list must therefore
 * reach the table: Follow when indexes shift, Rename when an entry is replaced, Forget when one
 * goes.
 */
#include "tools/thumbnails.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "browse/picture_list.h"
#include "image/image.h"
#include "process/reduce_colours.h"
#include "process/resampler.h"

namespace glanc {
namespace {

// picture must not be negative, or the remainder would turn into a huge index; Find and Store
// return early for such numbers.
size_t SlotOf(int32_t picture) {
  return static_cast<size_t>(picture % kThumbnailSlotCount);
}

}  // namespace

std::vector<int32_t> ThumbnailOrder(int32_t first, int32_t last, int32_t count, int32_t ahead) {
  std::vector<int32_t> order;
  if (count <= 0) return order;
  first = std::clamp(first, 0, count - 1);
  last = std::clamp(last, 0, count - 1);
  if (last < first) return order;
  int32_t n = last - first + 1;
  // An even count starts at the lower of its two middle pictures, because each step goes up before
  // it goes down: 10..13 gives 11, 12, 10, 13, and 10..14 gives 12, 13, 11, 14, 10.
  int32_t middle = first + n / 2 + n % 2 - 1;
  order.reserve(static_cast<size_t>(n + std::max(ahead, 0)));
  order.push_back(middle);
  for (int32_t step = 1; static_cast<int32_t>(order.size()) < n; step++) {
    if (middle + step <= last) order.push_back(middle + step);
    if (static_cast<int32_t>(order.size()) < n && middle - step >= first)
      order.push_back(middle - step);
  }
  int32_t more = std::min(std::max(ahead, 0), count - last - 1);
  for (int32_t k = 1; k <= more; k++) order.push_back(last + k);
  return order;
}

void FitThumbnail(int32_t pictureWidth, int32_t pictureHeight, int32_t width, int32_t height,
                  int32_t* outWidth, int32_t* outHeight) {
  // Capped at 1 so that nothing grows. 480 x 2 into 120 x 120 gives 0.25, and the height of 0.5 is
  // floored to 0, then raised to 1.
  double f = std::min({static_cast<double>(width) / std::max(pictureWidth, 1),
                       static_cast<double>(height) / std::max(pictureHeight, 1), 1.0});
  *outWidth = std::max(static_cast<int32_t>(std::floor(f * pictureWidth)), 1);
  *outHeight = std::max(static_cast<int32_t>(std::floor(f * pictureHeight)), 1);
  if (f >= 1.0) {
    *outWidth = pictureWidth;
    *outHeight = pictureHeight;
  }
}

int ShrinkToThumbnail(const Image* picture, int32_t width, int32_t height, int kernel,
                      Image* thumbnail) {
  if (!picture || !picture->dib) return 0;
  int32_t w = 0, h = 0;
  FitThumbnail(picture->width, picture->height, width, height, &w, &h);
  OwnedImage made;
  std::string error;
  // False both when the size fits already and when Resample failed; in either case the copy below
  // takes its place.
  bool scaled = (w != picture->width || h != picture->height) &&
                Resample(picture, kernel, w, h, made.get(), &error) != 0;
  if (!scaled && !CopyImage(made.get(), picture)) return 0;
  if (made->bpp > 8) {
    OwnedImage reduced;
    if (WuReduceColours(reduced.get(), made.get(), 8)) made = std::move(reduced);
  }
  made.MoveTo(thumbnail);
  return 1;
}

// Pictures 5 and 517 share slot 5, so another entry found there means this thumbnail was replaced
// or never stored.
const Image* ThumbnailSlots::Find(int32_t picture, const ListEntry* entry, bool* held) const {
  if (held) *held = false;
  if (picture < 0 || !entry) return nullptr;
  const ThumbnailSlot& slot = slots_[SlotOf(picture)];
  if (slot.entry != entry) return nullptr;
  if (held) *held = true;
  return slot.picture.empty() ? nullptr : slot.picture.get();
}

void ThumbnailSlots::Store(int32_t picture, const ListEntry* entry, OwnedImage image) {
  if (picture < 0) return;
  ThumbnailSlot& slot = slots_[SlotOf(picture)];
  slot.entry = entry;
  slot.picture = std::move(image);
}

void ThumbnailSlots::Clear() {
  for (ThumbnailSlot& slot : slots_) {
    slot.entry = nullptr;
    slot.picture.Reset();
  }
}

void ThumbnailSlots::Follow(const PictureList& list) {
  std::unordered_map<const ListEntry*, int32_t> index;
  const ListLevel& level = *list.currentLevel;
  for (int32_t i = 0; i < level.PictureCount(); i++)
    index.emplace(level.pictures[static_cast<size_t>(i)].get(), i);
  // A second table is needed because writing in place could overwrite a thumbnail that has not
  // moved yet.
  std::array<ThumbnailSlot, kThumbnailSlotCount> moved;
  for (ThumbnailSlot& slot : slots_) {
    if (!slot.entry) continue;
    auto at = index.find(slot.entry);
    if (at == index.end()) continue;
    ThumbnailSlot& to = moved[SlotOf(at->second)];
    // Two thumbnails may want one slot now: the first keeps it.
    if (to.entry) continue;
    to.entry = slot.entry;
    to.picture = std::move(slot.picture);
  }
  for (size_t k = 0; k < slots_.size(); k++) {
    slots_[k].entry = moved[k].entry;
    slots_[k].picture = std::move(moved[k].picture);
  }
}

void ThumbnailSlots::Rename(const ListEntry* from, const ListEntry* to) {
  for (ThumbnailSlot& slot : slots_)
    if (slot.entry == from) slot.entry = to;
}

// Must run before the entry's address can be reused: a new entry at the same address would match
// the slot and show the old picture.
void ThumbnailSlots::Forget(const ListEntry* entry) {
  for (ThumbnailSlot& slot : slots_)
    if (slot.entry == entry) {
      slot.entry = nullptr;
      slot.picture.Reset();
    }
}

int32_t ThumbnailSlots::Filled() const {
  return static_cast<int32_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const ThumbnailSlot& s) { return s.entry; }));
}

}  // namespace glanc
