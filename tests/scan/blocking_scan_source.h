// A scan source that behaves like a slow scanner: a gray page of 4 x 100 lines, of which
// the first read gives two lines; the next read blocks until Cancel, then reports the
// cancel. For the tests of Cancel during a read, headless and through the dialogs.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "scan/scan_device.h"

namespace glanc::test {

class BlockingScanSource final : public ScanSource {
 public:
  std::atomic<bool> cancelled{false};
  std::atomic<int> reads{0};  // reads begun, the blocked one included

  ScanStatus Start(std::string*) override { return ScanStatus::kData; }
  bool Parameters(FrameParameters* f, std::string*) override {
    *f = {FrameFormat::kGray, true, 4, 4, 100, 8};
    return true;
  }
  ScanStatus Read(uint8_t* buffer, size_t size, size_t* got, std::string*) override {
    if (reads++ == 0) {
      *got = std::min<size_t>(size, 8);
      std::memset(buffer, 9, *got);
      return ScanStatus::kData;
    }
    cancelled.wait(false);
    *got = 0;
    return ScanStatus::kCancelled;
  }
  void Cancel() override {
    cancelled = true;
    cancelled.notify_all();
  }
};

}  // namespace glanc::test
