/*
 * Drives a ScanSource through a run: the outer loop takes pages, the middle one the frames of a
 * page and the inner one the reads of a frame. A FrameAssembler gathers the bytes, and each
 * finished picture moves to the sink. Inner loops record a cancel or failure in the outcome, which
 * the loops around them check to stop. Such a page is dropped, but pages already handed over stay
 * counted.
 */
#include "scan/scan_reader.h"

#include <algorithm>

#include "base/text.h"

namespace glanc {
namespace {

constexpr size_t kReadChunk = 64 * 1024;

// Only text is lowered, so part has to be given in lower case.
bool Contains(const std::string& text, std::string_view part) {
  return ToLowerAscii(text).find(part) != std::string::npos;
}

}  // namespace

// The first active "source" option decides by its current value: "ADF Duplex" is a feeder,
// "Flatbed" is not.
bool SourceIsFeeder(const std::vector<ScanOption>& options) {
  for (const ScanOption& o : options)
    if (o.name == "source" && o.active)
      return Contains(o.value, "feeder") || Contains(o.value, "adf") || Contains(o.value, "duplex");
  return false;
}

ScanOutcome ReadPages(ScanSource& device, int32_t maxPages, const std::atomic<bool>& cancel,
                      ScanSink& sink) {
  ScanOutcome out;
  std::vector<uint8_t> buffer(kReadChunk);
  maxPages = std::max(maxPages, 1);
  for (int32_t page = 0; page < maxPages; page++) {
    if (cancel) {
      out.cancelled = true;
      break;
    }
    std::string why;
    ScanStatus status = device.Start(&why);
    // An empty feeder is an error only before the first page. Later it is the normal end: three
    // sheets with maxPages 10 give pages = 3 and no failure.
    if (status == ScanStatus::kNoDocuments) {
      if (page == 0) {
        out.failed = true;
        out.message = "The scanner has no documents";
      }
      break;
    }
    if (status == ScanStatus::kCancelled || cancel) {
      out.cancelled = true;
      break;
    }
    if (status == ScanStatus::kError) {
      out.failed = true;
      out.message = "The scan could not start: " + why;
      break;
    }
    FrameAssembler frames;
    bool stopped = false;  // the device broke off: keep what came, read no further page
    bool firstFrame = true;
    while (!frames.PageComplete() && !out.cancelled && !out.failed && !stopped) {
      // Every frame after the first of a page (three-pass colour) is started on its own.
      if (!firstFrame) {
        status = device.Start(&why);
        if (status == ScanStatus::kCancelled || cancel) {
          out.cancelled = true;
          break;
        }
        if (status != ScanStatus::kData) {
          out.failed = true;
          out.message = "The scanner stopped between the colour frames: " + why;
          break;
        }
      }
      firstFrame = false;
      FrameParameters p;
      if (!device.Parameters(&p, &why) || !frames.BeginFrame(p, &why)) {
        out.failed = true;
        out.message = why;
        break;
      }
      // For 100 lines of 300 bytes this is 30000; without a line count it is -1.
      const int64_t total = p.lines > 0 ? int64_t(p.lines) * p.bytesPerLine : -1;
      int64_t done = 0;
      for (;;) {
        if (cancel) {
          out.cancelled = true;
          break;
        }
        size_t got = 0;
        status = device.Read(buffer.data(), buffer.size(), &got, &why);
        // Added before the status is checked, so the last bytes that come with a frame end or an
        // error are kept.
        if (got > 0 && !frames.Add(buffer.data(), got, &why)) {
          out.failed = true;
          out.message = why;
          break;
        }
        done += static_cast<int64_t>(got);
        if (got > 0) sink.Progress(page, done, total);
        if (status == ScanStatus::kData) continue;
        if (status == ScanStatus::kCancelled) {
          out.cancelled = true;
          break;
        }
        if (status != ScanStatus::kFrameEnd) {
          stopped = true;
          out.message = "The scanner stopped during the page: " +
                        (why.empty() ? std::string("no more documents") : why);
        }
        // Also run for a frame that broke off, so its lines can still make a picture. If that
        // fails, the device's reason stays as the message.
        std::string endWhy;
        if (!frames.EndFrame(&endWhy)) {
          out.failed = true;
          if (!stopped) out.message = endWhy;
        }
        break;
      }
    }
    if (out.cancelled || out.failed) break;
    ScannedPage scanned;
    if (!frames.TakeImage(scanned.picture.get(), &why)) {
      out.failed = true;
      out.message = why;
      break;
    }
    scanned.truncated = frames.Truncated() || stopped;
    if (scanned.truncated)
      scanned.note = "Only " + IntText(frames.Lines()) +
                     (frames.LinesExpected() > 0 ? " of " + IntText(frames.LinesExpected()) : "") +
                     " lines came from the scanner";
    if (scanned.truncated && out.message.empty()) out.message = scanned.note;
    sink.Page(std::move(scanned));
    out.pages++;
    if (stopped) break;
  }
  // The run is over either way: the device goes back to idle.
  device.Cancel();
  return out;
}

}  // namespace glanc
