// Reading pages from an open scanner: each page's frames are assembled into a picture and
// handed on; a page the device broke off keeps what arrived and says so. Runs on whatever
// thread calls it (a worker in the viewer), one page after another until the source is
// empty, the page count is reached, an error or a cancel.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "image/owned_image.h"
#include "scan/scan_device.h"

namespace glanc {

struct ScannedPage {
  OwnedImage picture;
  bool truncated = false;
  std::string note;  // why it is short
};

class ScanSink {
 public:
  virtual ~ScanSink() = default;
  virtual void Page(ScannedPage page) = 0;
  // Bytes of the current frame read so far and expected (-1: not known).
  virtual void Progress(int32_t page, int64_t done, int64_t total) = 0;
};

struct ScanOutcome {
  int32_t pages = 0;
  bool cancelled = false;
  bool failed = false;
  std::string message;  // the error, or why a page is short
};

// Reads up to maxPages pages (at least 1). cancel is polled between reads; setting it also
// calls for device.Cancel() from the setter's thread to wake a blocked read.
ScanOutcome ReadPages(ScanSource& device, int32_t maxPages, const std::atomic<bool>& cancel,
                      ScanSink& sink);

// Whether the device's "source" option is a document feeder (several pages a run).
bool SourceIsFeeder(const std::vector<ScanOption>& options);

}  // namespace glanc
