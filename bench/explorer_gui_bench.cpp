// The explorer's list control on 20,000 items in the Thumbnails layout: one repaint of the
// view after a scroll step, every visible cell drawn with its thumbnail and caption.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ui/list_control.h"

namespace {

using namespace glanc;

// A 120 x 90 thumbnail of 8 bits per pixel, as the slots hold them.
std::vector<uint8_t> Thumbnail() {
  // The block is a 40-byte bitmap header, 256 palette entries of 4 bytes and the rows: 40 + 1024 +
  // 10,800 = 11,864 bytes. A width of 120 is a multiple of 4, so the rows need no padding.
  const int w = 120, h = 90, stride = 120, colours = 256;
  std::vector<uint8_t> b(40 + colours * 4 + stride * h);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, w);
  put32(8, h);
  // Planes and bit depth are 16-bit fields. Only their low bytes are set, as the vector starts out
  // zeroed.
  b[12] = 1;
  b[14] = 8;
  put32(32, colours);
  // Only the first byte of each entry, blue, is filled, which makes the palette a ramp from black
  // to blue.
  for (int i = 0; i < colours; i++) b[40 + 4 * static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (int i = 0; i < stride * h; i++)
    b[40 + colours * 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return b;
}

struct Owner {
  std::vector<uint8_t> thumb = Thumbnail();
  // Static so that it can serve as a plain callback; self is the pointer stored in list.owner. The
  // thumbnail is lent as a pointer into the Owner, not copied here.
  static int Notify(void* self, ListNotify& n, int code) {
    auto* o = static_cast<Owner*>(self);
    if (code != kListDisplayData) return 0;
    n.text = "picture-" + std::to_string(n.item) + ".jpg";
    n.icon = 0;
    if (n.flags & kColumnThumbnail) {
      n.thumbnail = o->thumb.data();
      n.thumbnailBytes = o->thumb.size();
    }
    return 1;
  }
};

void BM_ThumbnailsRepaint(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  // Must come before the QApplication, which picks its platform plugin while being constructed. A
  // value set by the user wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Declared before the list, so it is destroyed after it and the list's pointer to it stays
  // valid.
  Owner owner;
  ListControl list(nullptr, 1);
  list.notify = &Owner::Notify;
  list.owner = &owner;
  list.AddColumn(0, kColumnIcon | kColumnStretch | kColumnThumbnail, 300, "Name");
  list.resize(1024, 768);
  list.SetListLayout(kListThumbnails, 120, 120);
  list.SetItemCount(20000);
  QImage target(1024, 768, QImage::Format_RGB32);
  int step = 0;
  for (auto _ : state) {
    // 25 steps down and 25 back up, at most 3,425 pixels from the start, so long runs stay in the
    // same stretch of items. The scroll is timed together with the repaint.
    list.ScrollBy(0, (step++ % 50 < 25) ? 137 : -137);
    QPainter p(&target);
    list.render(&p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThumbnailsRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
