// What a decoder of an interlaced picture can show before its end. PNG's seven passes and
// GIF's four each complete a coarser grid of final pixels on the way (every 8th, 4th, 2nd
// pixel or row); a loader that wants to put something on screen early watches for that on
// its own thread and takes a small copy of the grid.
#pragma once

#include <cstdint>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

class PassWatcher {
 public:
  virtual ~PassWatcher() = default;
  // Every stepX-th pixel of every stepY-th row, counted from the top-left corner, of image
  // holds its final value. Runs on the decoding thread, inside the decoder: the picture is
  // still being written after the call returns.
  virtual void GridDone(const Image& image, int32_t stepX, int32_t stepY) = 0;
};

// Sets the calling thread's watcher while it lives (the one before comes back after).
class WatchPasses {
 public:
  explicit WatchPasses(PassWatcher* watcher);
  ~WatchPasses();
  WatchPasses(const WatchPasses&) = delete;
  WatchPasses& operator=(const WatchPasses&) = delete;

 private:
  PassWatcher* previous_;
};

// For decoders: tells the calling thread's watcher, when it has one.
void ReportGrid(const Image* image, int32_t stepX, int32_t stepY);

// destination = the grid points of source: ceil(width / stepX) x ceil(height / stepY)
// pixels with the same colour table, transparent index and alpha; 1- and 4-bit pictures
// become 8-bit ones. 0 when memory is short or the steps are not positive.
int SampleGrid(Image* destination, const Image* source, int32_t stepX, int32_t stepY);

}  // namespace glanc
