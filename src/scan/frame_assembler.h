// Builds a picture from the frames a scanner sends: gray or RGB in one frame, or red,
// green and blue in three; 1, 8 or 16 bits a sample; lines padded to bytesPerLine; a line
// count known in advance or not (a hand scanner's -1, grown as lines arrive). Data may come
// in any pieces. Every size is checked against the picture caps before anything is
// allocated, so a broken or hostile device cannot make us allocate more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

enum class FrameFormat : uint8_t { kGray, kRgb, kRed, kGreen, kBlue };

// What the device says of a frame before its data (SANE_Parameters).
struct FrameParameters {
  FrameFormat format = FrameFormat::kGray;
  bool lastFrame = true;
  int32_t bytesPerLine = 0;
  int32_t pixelsPerLine = 0;
  int32_t lines = 0;  // -1: not known before the end
  int32_t depth = 8;  // bits a sample: 1, 8 or 16
};

class FrameAssembler {
 public:
  // Starts the next frame of the page; false with the reason for parameters we cannot take
  // (a depth other than 1, 8, 16; lines shorter than their pixels; sizes over the caps; a
  // three-pass frame that does not match the ones before).
  bool BeginFrame(const FrameParameters& frame, std::string* why);
  // The frame's data as it arrives; false when it goes past the lines announced or the caps.
  bool Add(const uint8_t* data, size_t size, std::string* why);
  // The frame's data ended. A frame that ended before its announced lines keeps the lines
  // that came; Truncated() says so. False when not one whole line came.
  bool EndFrame(std::string* why);
  // The page's last frame ended.
  bool PageComplete() const { return complete_; }
  // True when some frame ended before its announced lines (or a partial line was dropped).
  bool Truncated() const { return truncated_; }
  int32_t Width() const { return width_; }
  int32_t Lines() const { return lines_; }
  int32_t LinesExpected() const { return expected_; }
  // Makes the page: 1-bit black and white for one-bit gray, 8-bit gray, else 24-bit; 16-bit
  // samples are reduced to their high byte. 0 with the reason when nothing is there to make
  // a picture of or memory is short.
  int TakeImage(Image* out, std::string* why);
  // Forgets everything: the next frame starts a new page.
  void Reset();

 private:
  bool TakeLine(const uint8_t* line, std::string* why);
  bool Grow(int32_t rows, std::string* why);

  FrameParameters frame_;
  bool started_ = false;
  bool inFrame_ = false;
  bool complete_ = false;
  bool truncated_ = false;
  bool lineart_ = false;  // one-bit gray: kept as bits, 1 is black
  int32_t channels_ = 0;  // of the page: 1 gray, 3 colour
  int32_t channel_ = 0;   // the channel a three-pass frame fills
  uint32_t passes_ = 0;   // the three-pass frames seen, a bit each
  int32_t width_ = 0;
  int32_t lines_ = 0;       // whole lines of the page so far (the longest pass)
  int32_t frameLines_ = 0;  // of the current frame
  int32_t expected_ = -1;
  size_t rowBytes_ = 0;        // of the stored rows
  size_t needBytes_ = 0;       // of a device line without its padding
  std::vector<uint8_t> rows_;  // top row first
  std::vector<uint8_t> partial_;
};

}  // namespace glanc
