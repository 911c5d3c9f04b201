#include "image/owned_image.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "image/image.h"

namespace glanc {
namespace {

static_assert(!std::is_copy_constructible_v<OwnedImage> && !std::is_copy_assignable_v<OwnedImage>);
static_assert(std::is_nothrow_move_constructible_v<OwnedImage> &&
              std::is_nothrow_move_assignable_v<OwnedImage>);

// A picture with an alpha plane, so a lost or doubly freed plane shows too.
OwnedImage Made(int32_t width) {
  OwnedImage im;
  EXPECT_TRUE(CreateImage(im.get(), width, 3, 24));
  EXPECT_TRUE(AllocAlpha(im.get(), 0, 1));
  return im;
}

// Moves hand the block over without copying it and leave the source empty; the sanitizer
// run finds a block freed twice or not at all.
TEST(OwnedImage, MovesLeaveTheSourceEmpty) {
  OwnedImage a = Made(5);
  const uint8_t* block = a->dib;
  const uint8_t* plane = a->alpha;
  ASSERT_FALSE(a.empty());

  OwnedImage b(std::move(a));
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is the test
  EXPECT_EQ(a->alpha, nullptr);
  EXPECT_EQ(a->transparent, -1);  // as InitImage leaves it
  EXPECT_EQ(b->dib, block);
  EXPECT_EQ(b->alpha, plane);
  EXPECT_EQ(b->width, 5);

  OwnedImage c = Made(7);  // its own block is freed by the assignment
  c = std::move(b);
  EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(c->dib, block);
  EXPECT_EQ(c->width, 5);

  OwnedImage& same = c;
  c = std::move(same);  // a self-move keeps the picture
  EXPECT_EQ(c->dib, block);

  a = std::move(c);  // a moved-from owner is usable again
  EXPECT_EQ(a->dib, block);
  EXPECT_TRUE(c.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(OwnedImage, HandsPicturesToAndFromRawRecords) {
  OwnedImage owned = Made(4);
  const uint8_t* block = owned->dib;
  Image raw;
  InitImage(&raw);
  ASSERT_TRUE(CreateImage(&raw, 2, 2, 8));  // freed when the picture arrives
  owned.MoveTo(&raw);
  EXPECT_TRUE(owned.empty());
  EXPECT_EQ(raw.dib, block);

  owned.TakeFrom(&raw);
  EXPECT_EQ(owned->dib, block);
  EXPECT_EQ(raw.dib, nullptr);
  EXPECT_EQ(raw.alpha, nullptr);
  FreeImage(&raw);  // nothing left to free: no double free

  owned.Reset();
  EXPECT_TRUE(owned.empty());
  EXPECT_EQ(owned->width, 0);
  owned.Reset();  // twice is harmless
  EXPECT_TRUE(OwnedImage().empty());
}

}  // namespace
}  // namespace glanc
