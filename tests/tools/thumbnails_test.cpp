#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/md5.h"
#include "browse/list_entry.h"
#include "browse/picture_list.h"
#include "image/image.h"
#include "image/picture_loader.h"
#include "settings/options.h"
#include "support/command_line.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"
#include "tools/thumbnail_cache.h"
#include "tools/thumbnail_maker.h"
#include "tools/thumbnails.h"

namespace glanc {
namespace {

using test::HaveTool;
using test::Quote;
using test::RunCommand;
using test::RunTool;
using test::TempFolder;

TEST(ThumbnailOrder, VisibleFromTheMiddleOutThenAhead) {
  const struct {
    int32_t first, last, count, ahead;
    std::vector<int32_t> order;
  } cases[] = {
      {0, 4, 100, 3, {2, 3, 1, 4, 0, 5, 6, 7}},
      {10, 13, 100, 0, {11, 12, 10, 13}},  // even: the middle is the lower of the two
      {0, 0, 1, 50, {0}},
      {95, 99, 100, 50, {97, 98, 96, 99, 95}},  // nothing after the last picture
      {-3, 2, 3, 0, {1, 2, 0}},                 // held to the pictures
      {7, 30, 9, 2, {7, 8}},
      {5, 3, 100, 2, {}},
      {0, 3, 0, 50, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThumbnailOrder(c.first, c.last, c.count, c.ahead), c.order)
        << c.first << ".." << c.last << " of " << c.count;
}

TEST(ThumbnailSize, FitsWithoutGrowing) {
  const struct {
    int32_t w, h, boxW, boxH, outW, outH;
  } cases[] = {{4000, 3000, 120, 120, 120, 90}, {3, 2, 120, 120, 3, 2},
               {1000, 10, 120, 120, 120, 1},    {10, 1000, 120, 120, 1, 120},
               {5000, 1, 80, 80, 80, 1},        {160, 160, 160, 160, 160, 160},
               {333, 777, 160, 100, 42, 100}};
  for (const auto& c : cases) {
    int32_t w = 0, h = 0;
    FitThumbnail(c.w, c.h, c.boxW, c.boxH, &w, &h);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
  }
}

TEST(ThumbnailSize, DeepPicturesAreReducedToAPalette) {
  OwnedImage small;
  ASSERT_TRUE(CreateImage(small.get(), 3, 2, 24));
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++)
      SetPixelRgb(small.get(), x, y, 0x102030u * static_cast<uint32_t>(x + 3 * y));
  OwnedImage thumb;
  ASSERT_TRUE(ShrinkToThumbnail(small.get(), 120, 120, 2, thumb.get()));
  EXPECT_EQ(thumb->width, 3);  // unscaled
  EXPECT_EQ(thumb->height, 2);
  EXPECT_EQ(thumb->bpp, 8);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++)
      EXPECT_EQ(GetPixel(thumb.get(), x, y) & 0xFFFFFF, GetPixel(small.get(), x, y) & 0xFFFFFF);

  OwnedImage big;
  ASSERT_TRUE(CreateImage(big.get(), 400, 100, 24));
  OwnedImage scaled;
  ASSERT_TRUE(ShrinkToThumbnail(big.get(), 120, 120, 2, scaled.get()));
  EXPECT_EQ(scaled->width, 120);
  EXPECT_EQ(scaled->height, 30);
  EXPECT_LE(scaled->bpp, 8);
}

TEST(ThumbnailSlots, IndexModuloSlotCountAndFollowingTheEntries) {
  std::vector<std::unique_ptr<PictureEntry>> entries;
  for (int i = 0; i < 600; i++)
    entries.push_back(MakePictureEntry("p" + std::to_string(i), "p" + std::to_string(i)));
  auto picture = [](int32_t width) {
    OwnedImage image;
    CreateImage(image.get(), width, 1, 8);
    return image;
  };
  ThumbnailSlots slots;
  slots.Store(0, entries[0].get(), picture(10));
  ASSERT_NE(slots.Find(0, entries[0].get()), nullptr);
  // Pictures 0 and 512 share a slot: the later one takes it.
  slots.Store(512, entries[512].get(), picture(11));
  EXPECT_EQ(slots.Find(0, entries[0].get()), nullptr);
  EXPECT_EQ(slots.Find(512, entries[512].get())->width, 11);
  // A picture that could not be read is held without a picture.
  bool held = false;
  slots.Store(5, entries[5].get(), OwnedImage());
  EXPECT_EQ(slots.Find(5, entries[5].get(), &held), nullptr);
  EXPECT_TRUE(held);
  EXPECT_EQ(slots.Find(6, entries[6].get(), &held), nullptr);
  EXPECT_FALSE(held);

  // After a sort the thumbnails move with their entries.
  PictureList list;
  for (int i = 0; i < 3; i++)
    list.root.pictures.push_back(std::move(entries[static_cast<size_t>(i)]));
  slots.Clear();
  for (int32_t i = 0; i < 3; i++)
    slots.Store(i, list.root.pictures[static_cast<size_t>(i)].get(), picture(20 + i));
  std::reverse(list.root.pictures.begin(), list.root.pictures.end());
  slots.Follow(list);
  for (int32_t i = 0; i < 3; i++)
    EXPECT_EQ(slots.Find(i, list.root.pictures[static_cast<size_t>(i)].get())->width, 22 - i);
  // A removed entry's thumbnail goes; a renamed one keeps it.
  const ListEntry* gone = list.root.pictures[0].get();
  slots.Forget(gone);
  list.root.pictures.erase(list.root.pictures.begin());
  slots.Follow(list);
  EXPECT_EQ(slots.Filled(), 2);
  auto renamed = MakePictureEntry("new", "new");
  slots.Rename(list.root.pictures[1].get(), renamed.get());
  EXPECT_EQ(slots.Find(1, renamed.get())->width, 20);
}

TEST(ThumbnailCache, NamesAndUrisFollowTheDesktopRules) {
  const struct {
    const char* path;
    const char* uri;
  } cases[] = {
      {"/home/me/a.jpg", "file:///home/me/a.jpg"},
      {"/home/me/a b.jpg", "file:///home/me/a%20b.jpg"},
      {"/x/\xc3\xbc#?%.png", "file:///x/%C3%BC%23%3F%25.png"},
      {"/x/!$&'()*+,-.:=@_~", "file:///x/!$&'()*+,-.:=@_~"},
      {"/x/[a];{b}<c>\"|^`\\", "file:///x/%5Ba%5D%3B%7Bb%7D%3Cc%3E%22%7C%5E%60%5C"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUri(c.path), c.uri);
  EXPECT_EQ(MemberUri("/a/b.cbz", "dir/p 1.jpg"), "file:///a/b.cbz#dir/p%201.jpg");
  // An archive in an archive: each part escaped, a '#' in a name too, so the parts stay apart.
  EXPECT_EQ(NestedMemberUri("/a/b.zip", {"in ner.cbz", "x#y.tar"}, "p#1.jpg"),
            "file:///a/b.zip#in%20ner.cbz#x%23y.tar#p%231.jpg");
  EXPECT_NE(NestedMemberUri("/a/b.zip", {"c.zip"}, "d.jpg"), MemberUri("/a/b.zip", "c.zip#d.jpg"));

  // MD5 as the published vectors and md5sum give it.
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(
      Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
      "57edf4a22be3c955ac49da2e2107b67a");
  if (HaveTool("md5sum")) {
    for (size_t n : {55u, 56u, 63u, 64u, 65u, 200u}) {
      std::string text(n, 'q');
      text[n / 2] = 'Z';
      test::CommandResult r = RunCommand("printf %s " + Quote(text) + " | md5sum");
      EXPECT_EQ(r.out.substr(0, 32), Md5Hex(text)) << n;
    }
  }
  EXPECT_EQ(CachedThumbnailPath("/c/", "file:///a.jpg", CacheSize::kNormal, false),
            "/c/thumbnails/normal/" + Md5Hex("file:///a.jpg") + ".png");
  EXPECT_EQ(CachedThumbnailPath("/c", "u", CacheSize::kLarge, true),
            "/c/glancerly/thumbnails/large/" + Md5Hex("u") + ".png");
  EXPECT_EQ(CacheSizeFor(120, 120), CacheSize::kNormal);
  EXPECT_EQ(CacheSizeFor(128, 50), CacheSize::kNormal);
  EXPECT_EQ(CacheSizeFor(160, 160), CacheSize::kLarge);
  EXPECT_EQ(CacheSizeFor(257, 10), std::nullopt);
}

TEST(ThumbnailCache, FilesCarryTheirStampAndStaleOnesAreRefused) {
  TempFolder dir("thumbcache");
  OwnedImage picture;
  ASSERT_TRUE(CreateImage(picture.get(), 128, 96, 24));
  for (int y = 0; y < 96; y++)
    for (int x = 0; x < 128; x++) SetPixelRgb(picture.get(), x, y, x < 64 ? 0xFF0000u : 0x0000FFu);
  ThumbnailStamp stamp{"file:///pics/a%20b.jpg", 1700000000, 12345};
  std::string file =
      CachedThumbnailPath(dir.path() + "/cache", stamp.uri, CacheSize::kNormal, false);
  ASSERT_TRUE(WriteCachedThumbnail(file, stamp, picture.get(), {4000, 3000, 24}));
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir.path() + "/cache/thumbnails").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // ImageMagick reads the texts the desktop looks for.
  if (HaveTool("identify")) {
    test::CommandResult r = RunCommand(
        "identify -format "
        "'%[Thumb::URI]|%[Thumb::MTime]|%[Thumb::Size]|%[Thumb::Image::Width]|"
        "%[Thumb::Image::Height]|%w|%h' " +
        Quote(file) + " 2>/dev/null");
    EXPECT_EQ(r.out, "file:///pics/a%20b.jpg|1700000000|12345|4000|3000|128|96");
  }

  OwnedImage back;
  ThumbnailOrigin origin;
  ASSERT_TRUE(ReadCachedThumbnail(file, stamp, back.get(), &origin));
  EXPECT_EQ(origin.width, 4000u);
  EXPECT_EQ(origin.height, 3000u);
  EXPECT_EQ(origin.bpp, 24);
  EXPECT_EQ(back->width, 128);
  EXPECT_EQ(back->height, 96);
  EXPECT_EQ(GetPixel(back.get(), 10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(GetPixel(back.get(), 100, 50) & 0xFFFFFF, 0x0000FFu);

  const struct {
    const char* what;
    ThumbnailStamp stamp;
  } stale[] = {
      {"newer file", {stamp.uri, stamp.mtime + 1, stamp.size}},
      {"other size", {stamp.uri, stamp.mtime, stamp.size + 1}},
      {"other file", {"file:///pics/a.jpg", stamp.mtime, stamp.size}},
  };
  for (const auto& c : stale) {
    OwnedImage none;
    EXPECT_FALSE(ReadCachedThumbnail(file, c.stamp, none.get())) << c.what;
    EXPECT_TRUE(none.empty());
  }
  // A damaged file is no thumbnail.
  std::string cut = dir / "cut.png";
  ASSERT_TRUE(RunTool("head -c 200 " + Quote(file) + " > " + Quote(cut)));
  OwnedImage none;
  EXPECT_FALSE(ReadCachedThumbnail(cut, stamp, none.get()));
  EXPECT_FALSE(ReadCachedThumbnail(dir / "missing.png", stamp, none.get()));
  // Thumbnails the desktop wrote are taken, with what they record of the picture (no
  // Thumb::Size, a size or none, ours of an older version without one); a size that makes
  // no sense is not known, and the thumbnail stays good.
  if (HaveTool("convert")) {
    const struct {
      const char* texts;
      ThumbnailOrigin origin;
    } theirs[] = {
        {"", {}},
        {"-set Thumb::Image::Width 640 -set Thumb::Image::Height 480", {640, 480, 0}},
        {"-set Thumb::Image::Width 640 -set Thumb::Image::Height 480 "
         "-set X-Glancerly::Image::Depth 8",
         {640, 480, 8}},
        {"-set Thumb::Image::Width 640", {}},
        {"-set Thumb::Image::Width 640x -set Thumb::Image::Height 480", {}},
        {"-set Thumb::Image::Width 0 -set Thumb::Image::Height 480", {}},
        {"-set Thumb::Image::Width 999999999999 -set Thumb::Image::Height 480", {}},
        {"-set Thumb::Image::Width 640 -set Thumb::Image::Height 480 "
         "-set X-Glancerly::Image::Depth 65",
         {640, 480, 0}},
    };
    // (ImageMagick reads % in a -set value as an escape: this URI has none.)
    ThumbnailStamp plain{"file:///pics/plain.jpg", 1700000000, 99};
    for (const auto& c : theirs) {
      std::string made = dir / "theirs.png";
      ASSERT_TRUE(RunTool("convert -size 100x50 xc:green -set Thumb::URI " + Quote(plain.uri) +
                          " -set Thumb::MTime 1700000000 " + c.texts + " " + Quote(made)));
      OwnedImage taken;
      ThumbnailOrigin got{1, 1, 1};
      ASSERT_TRUE(ReadCachedThumbnail(made, plain, taken.get(), &got)) << c.texts;
      EXPECT_EQ(GetPixel(taken.get(), 5, 5) & 0xFFFFFF, 0x008000u);
      EXPECT_EQ(got.width, c.origin.width) << c.texts;
      EXPECT_EQ(got.height, c.origin.height) << c.texts;
      EXPECT_EQ(got.bpp, c.origin.bpp) << c.texts;
    }
  }
}

// JPEGs of one colour each, made by the peer tools.
bool MakeJpeg(const std::string& path, int width, int height, const char* colour) {
  return RunTool("ppmmake " + std::string(colour) + " " + std::to_string(width) + " " +
                 std::to_string(height) + " | cjpeg -quality 90 > " + Quote(path));
}

TEST(ThumbnailMaker, SecondVisitReadsTheCacheAndAChangedFileIsRemade) {
  if (!HaveTool("ppmmake") || !HaveTool("cjpeg")) GTEST_SKIP() << "netpbm and cjpeg needed";
  TempFolder dir("thumbjob");
  std::string photo = dir / "photo.jpg";
  ASSERT_TRUE(MakeJpeg(photo, 800, 600, "rgb:ff/00/00"));
  ThumbnailSettings settings;
  settings.cacheHome = dir / "cache";
  ThumbnailJob job;
  job.picture = 0;
  job.path = photo;
  PictureLoader loader;
  ThumbnailDone first = MakeJobThumbnail(job, settings, nullptr, loader);
  ASSERT_FALSE(first.thumbnail.empty());
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(first.width, 800u);
  EXPECT_EQ(first.thumbnail->width, 120);
  EXPECT_EQ(first.thumbnail->height, 90);
  std::string cached =
      CachedThumbnailPath(settings.cacheHome, FileUri(photo), CacheSize::kNormal, false);
  if (HaveTool("identify")) {
    test::CommandResult r =
        RunCommand("identify -format '%w %h %[Thumb::URI]' " + Quote(cached) + " 2>/dev/null");
    EXPECT_EQ(r.out, "128 96 " + FileUri(photo));
  }

  ThumbnailDone second = MakeJobThumbnail(job, settings, nullptr, loader);
  EXPECT_TRUE(second.fromCache);
  // The cache told the picture's size as the decode did.
  EXPECT_EQ(second.width, 800u);
  EXPECT_EQ(second.height, 600u);
  EXPECT_EQ(second.bpp, 24);
  ASSERT_FALSE(second.thumbnail.empty());
  EXPECT_EQ(second.thumbnail->width, 120);
  EXPECT_EQ(GetPixel(second.thumbnail.get(), 60, 45) & 0xF0F0F0, 0xF00000u);

  // The file changes (another picture, another time): the old thumbnail is not used.
  ASSERT_TRUE(MakeJpeg(photo, 600, 600, "rgb:00/00/ff"));
  struct utimbuf times = {1600000000, 1600000000};
  ASSERT_EQ(::utime(photo.c_str(), &times), 0);
  ThumbnailDone third = MakeJobThumbnail(job, settings, nullptr, loader);
  EXPECT_FALSE(third.fromCache);
  ASSERT_FALSE(third.thumbnail.empty());
  EXPECT_EQ(third.thumbnail->width, 120);
  EXPECT_EQ(third.thumbnail->height, 120);
  EXPECT_EQ(GetPixel(third.thumbnail.get(), 60, 60) & 0xF0F0F0, 0x0000F0u);

  // A file that is no picture gives no thumbnail.
  std::string text = dir / "notes.jpg";
  ASSERT_TRUE(RunTool("echo hello > " + Quote(text)));
  job.path = text;
  EXPECT_TRUE(MakeJobThumbnail(job, settings, nullptr, loader).thumbnail.empty());
}

// A picture the viewer decoded is made into a thumbnail without reading the file again, and
// its entry in the shared cache records the size the viewer learnt; the workers make it even
// when the list's jobs are cancelled.
TEST(ThumbnailMaker, APictureTheViewerShowedGoesIntoTheCacheWithItsSize) {
  TempFolder dir("thumbshown");
  // Not a picture at all: only the viewer's decoded copy can give a thumbnail.
  std::string file = dir / "shown.jpg";
  ASSERT_TRUE(RunTool("echo not-a-picture > " + Quote(file)));
  auto shown = std::make_shared<OwnedImage>();
  ASSERT_TRUE(CreateImage(shown->get(), 400, 300, 24));
  for (int y = 0; y < 300; y++)
    for (int x = 0; x < 400; x++) SetPixelRgb(shown->get(), x, y, 0x00C000u);
  ThumbnailSettings settings;
  settings.cacheHome = dir / "cache";
  settings.threads = 1;
  ThumbnailJob job;
  job.picture = 5;
  job.path = file;
  job.shown = std::shared_ptr<const Image>(shown, shown->get());
  job.shownWidth = 4000;  // as the file says; the viewer may hold it smaller
  job.shownHeight = 3000;
  job.shownBpp = 24;

  FakePort port;
  PortInUse use(&port);
  std::vector<ThumbnailDone> got;
  ThumbnailMaker maker;
  maker.Configure(settings, nullptr, [&port, &got](ThumbnailDone done) {
    auto shared = std::make_shared<ThumbnailDone>(std::move(done));
    port.Post([shared, &got] { got.push_back(std::move(*shared)); });
  });
  maker.AddShown(std::move(job), 9);
  maker.Cancel();  // drops the list's jobs, not this one
  for (int k = 0; k < 4000 && got.empty(); k++) {
    port.RunPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].picture, 5);
  EXPECT_EQ(got[0].batch, 9u);
  EXPECT_FALSE(got[0].fromCache);
  ASSERT_FALSE(got[0].thumbnail.empty());
  EXPECT_EQ(got[0].thumbnail->width, 120);
  EXPECT_EQ(got[0].thumbnail->height, 90);
  EXPECT_EQ(got[0].width, 4000u);

  // The next visit finds it in the cache, with the picture's size.
  ThumbnailJob again;
  again.path = file;
  PictureLoader loader;
  ThumbnailDone cached = MakeJobThumbnail(again, settings, nullptr, loader);
  EXPECT_TRUE(cached.fromCache);
  ASSERT_FALSE(cached.thumbnail.empty());
  EXPECT_EQ(GetPixel(cached.thumbnail.get(), 60, 45) & 0xF0F0F0, 0x00C000u);
  EXPECT_EQ(cached.width, 4000u);
  EXPECT_EQ(cached.height, 3000u);
  EXPECT_EQ(cached.bpp, 24);
}

// The workers are idle only once the last result was handed over: one still being delivered
// keeps them busy, so whoever waits for them to finish never misses it.
TEST(ThumbnailMaker, IsNotIdleWhileAResultIsBeingDelivered) {
  TempFolder dir("thumbidle");
  std::string file = dir / "plain.jpg";
  ASSERT_TRUE(RunTool("echo not-a-picture > " + Quote(file)));
  std::atomic<bool> delivering{false}, release{false};
  ThumbnailMaker maker;
  ThumbnailSettings settings;
  settings.threads = 1;
  maker.Configure(settings, nullptr, [&](ThumbnailDone) {
    delivering = true;
    while (!release) std::this_thread::yield();
  });
  ThumbnailJob job;
  job.picture = 0;
  job.path = file;
  std::vector<ThumbnailJob> jobs;
  jobs.push_back(std::move(job));
  maker.Request(std::move(jobs), 1);
  for (int k = 0; k < 20000 && !delivering; k++)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(delivering);  // and carries on: the worker must be let go either way
  EXPECT_FALSE(maker.Idle());
  release = true;
  for (int k = 0; k < 20000 && !maker.Idle(); k++)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(maker.Idle());
  maker.Stop();
}

// The workers run while the list is sorted, loses a picture, renames one and is scanned
// again: every thumbnail that reaches a slot is the one of the entry the slot names.
TEST(ThumbnailMaker, ModelChangesWhileWorkersRunLeaveNoStaleThumbnail) {
  if (!HaveTool("ppmmake") || !HaveTool("cjpeg")) GTEST_SKIP() << "netpbm and cjpeg needed";
  TempFolder dir("thumbrace");
  // The name says the colour: r<k>.jpg is red k * 8, the others 0.
  const int kPictures = 24;
  for (int k = 0; k < kPictures; k++) {
    char colour[32];
    std::snprintf(colour, sizeof colour, "rgb:%02x/00/00", k * 8);
    ASSERT_TRUE(MakeJpeg(dir / ("r" + std::to_string(k) + ".jpg"), 64 + k, 48, colour));
  }
  CreateOptions();
  FakePort port;
  PortInUse use(&port);
  PictureList list;
  ASSERT_TRUE(ScanFolder(list, dir.path(), false));
  ASSERT_EQ(list.root.PictureCount(), kPictures);

  ThumbnailSlots slots;
  uint32_t batch = 1;
  int stored = 0, dropped = 0, wrong = 0;
  // The picture a thumbnail was made from, by its red: r<k> is 8 k.
  auto sourceOf = [](const OwnedImage& thumb) {
    return static_cast<int>(((GetPixel(thumb.get(), 0, 0) >> 16 & 0xFF) + 4) / 8);
  };
  auto numberOf = [](const ListEntry& entry) {
    return std::stoi(std::string(entry.name.substr(1)));
  };
  auto take = [&](ThumbnailDone& done) {
    if (done.batch != batch) {
      dropped++;
      return;
    }
    ASSERT_GE(done.picture, 0);
    ASSERT_LT(done.picture, list.root.PictureCount());
    PictureEntry* entry = list.root.pictures[static_cast<size_t>(done.picture)].get();
    if (done.thumbnail.empty() || sourceOf(done.thumbnail) != numberOf(*entry)) wrong++;
    slots.Store(done.picture, entry, std::move(done.thumbnail));
    stored++;
  };
  ThumbnailMaker maker;
  ThumbnailSettings settings;
  settings.threads = 3;
  maker.Configure(settings, nullptr, [&port, &take](ThumbnailDone done) {
    auto shared = std::make_shared<ThumbnailDone>(std::move(done));
    port.Post([shared, &take] { take(*shared); });
  });
  auto jobs = [&] {
    std::vector<ThumbnailJob> all;
    for (int32_t i : ThumbnailOrder(0, list.root.PictureCount() - 1, list.root.PictureCount(), 0)) {
      ThumbnailJob job;
      job.picture = i;
      job.path = dir / std::string(list.root.pictures[static_cast<size_t>(i)]->fullName);
      all.push_back(std::move(job));
    }
    return all;
  };
  auto settle = [&](int atLeast) {
    for (int k = 0; k < 4000 && stored < atLeast; k++) {
      port.RunPosted();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  // Each change: a new batch, waiting jobs dropped, the slots follow, the jobs asked again.
  auto change = [&](const std::function<void()>& what) {
    batch++;
    maker.Cancel();
    what();
    maker.Request(jobs(), batch);
  };

  maker.Request(jobs(), batch);
  settle(2);
  change([&] {
    list.random = [] { return 7; };
    Sort(list, kSortRandom, true);
    slots.Follow(list);
  });
  settle(stored + 2);
  change([&] {
    const ListEntry* gone = list.root.pictures[3].get();
    ASSERT_EQ(::unlink((dir / std::string(gone->fullName)).c_str()), 0);
    slots.Forget(gone);
    RemoveRow(list.root, list.root.ContainerCount() + 3);
    slots.Follow(list);
  });
  settle(stored + 2);
  change([&] {
    const ListEntry* before = list.root.pictures[1].get();
    std::string name(before->fullName);
    std::string renamed = name.substr(0, name.size() - 4) + "-new.jpg";
    ASSERT_EQ(::rename((dir / name).c_str(), (dir / renamed).c_str()), 0);
    ASSERT_TRUE(RenameRow(list.root, list.root.ContainerCount() + 1, renamed));
    slots.Rename(before, list.root.pictures[1].get());
  });
  settle(stored + 2);
  change([&] {
    Clear(list);
    ASSERT_TRUE(ScanFolder(list, dir.path(), false));
    slots.Clear();
  });
  auto nothingPosted = [&port] {
    std::lock_guard<std::mutex> hold(port.postedMutex);
    return port.posted.empty();
  };
  for (int k = 0; k < 10000 && !(maker.Idle() && nothingPosted()); k++) {
    port.RunPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  port.RunPosted();
  maker.Stop();
  EXPECT_EQ(wrong, 0);
  ASSERT_EQ(list.root.PictureCount(), kPictures - 1);
  for (int32_t i = 0; i < list.root.PictureCount(); i++) {
    const PictureEntry* entry = list.root.pictures[static_cast<size_t>(i)].get();
    const Image* thumb = slots.Find(i, entry);
    ASSERT_NE(thumb, nullptr) << entry->name;
    EXPECT_EQ(static_cast<int>(((GetPixel(thumb, 0, 0) >> 16 & 0xFF) + 4) / 8), numberOf(*entry))
        << entry->name;
  }
  (void)dropped;  // how many went stale depends on the timing
}

}  // namespace
}  // namespace glanc
