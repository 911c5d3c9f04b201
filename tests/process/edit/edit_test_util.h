// Helpers of the edit-mode tests: pictures of any depth with a random pattern, an alpha
// plane and a transparent index; a snapshot of everything that makes a picture the same
// (block bytes, alpha plane, transparent index); a fake view surface over one picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/image.h"
#include "process/edit_surface.h"
#include "process/process_test_util.h"

namespace glanc::test {

// Every byte of the picture's block (header, table, rows with their padding), its alpha
// plane and its transparent index.
struct Snapshot {
  int32_t width = 0, height = 0, bpp = 0, transparent = -1;
  std::vector<uint8_t> block;
  std::vector<uint8_t> alpha;
  bool operator==(const Snapshot&) const = default;
};

inline Snapshot Snap(const Image* im) {
  Snapshot s;
  s.width = im->width;
  s.height = im->height;
  s.bpp = im->bpp;
  s.transparent = im->transparent;
  if (im->dib) s.block.assign(im->dib, im->dib + im->block_size);
  if (im->has_alpha && im->alpha)
    s.alpha.assign(im->alpha, im->alpha + size_t(im->width) * size_t(im->height));
  return s;
}

// A w x h picture of depth bpp with random pixels (padding left zero), a random table and,
// when asked, a random alpha plane and transparent index 1.
inline void MakeRandomPicture(Picture* p, int32_t w, int32_t h, int32_t bpp, uint32_t seed,
                              bool alpha = false) {
  ASSERT_TRUE(CreateImage(p->get(), w, h, bpp));
  std::mt19937 rng(seed);
  Image* im = p->get();
  for (int32_t i = 0; i < im->colours; i++)
    for (int c = 0; c < 3; c++) im->palette[i * 4 + c] = uint8_t(rng());
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) {
      if (bpp == 24)
        SetPixelRgb(im, x, y, rng() & 0xFFFFFF);
      else
        SetIndex(im, x, y, rng());
    }
  if (alpha) {
    ASSERT_TRUE(AllocAlpha(im, 0, 1));
    for (int32_t i = 0; i < w * h; i++) im->alpha[i] = uint8_t(rng());
    if (bpp <= 8) im->transparent = 1 % im->colours;
  }
}

// The displayed colour of (x, y), y counted from the top, 0x00RRGGBB.
inline uint32_t Shown(const Image* im, int32_t x, int32_t y) {
  return GetPixel(im, x, im->height - 1 - y) & 0xFFFFFF;
}

// A view surface over one picture that counts its refreshes; the clipboard is a byte block.
struct FakeSurface final : EditSurface {
  test::Picture picture;
  bool editMode = true;
  bool hasSelection = false;
  int32_t sel[4] = {0, 0, 0, 0};
  int changed = 0;
  int replaced = 0;
  int entered = 0;
  std::vector<std::string> statuses;
  DibBytes clipboard;
  bool clipboardReadable = true;
  EditSurface& surface = *this;  // what the commands are handed

  FakeSurface() = default;
  FakeSurface(const FakeSurface&) = delete;
  FakeSurface& operator=(const FakeSurface&) = delete;

  Image* Picture() override { return picture.get(); }
  bool Selection(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) const override {
    *x1 = sel[0];
    *y1 = sel[1];
    *x2 = sel[2];
    *y2 = sel[3];
    return hasSelection;
  }
  bool InEditMode() const override { return editMode; }
  const Image* ShownPicture() const override { return picture.get(); }
  void PictureChanged() override { changed++; }
  void EnterEditMode() override {
    editMode = true;
    entered++;
  }
  void PictureReplaced() override { replaced++; }
  void Status(std::string_view text) override { statuses.emplace_back(text); }
  void* DialogOwner() override { return nullptr; }
  bool ReadClipboard(DibBytes* dib, std::string* why) override {
    if (!clipboardReadable) {
      *why = "Cannot get clipboard data";
      return false;
    }
    *dib = clipboard;
    return true;
  }
  bool WriteClipboard(const uint8_t* dib, size_t size, std::string*) override {
    clipboard.assign(dib, dib + size);
    return true;
  }
};

}  // namespace glanc::test
