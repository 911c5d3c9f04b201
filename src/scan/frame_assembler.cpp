/*
 * Turns scanner bytes, cut at any place, into whole lines, stores them as a page and writes that
 * page out as a picture. The calls go BeginFrame, Add as often as needed, EndFrame, repeated for
 * each further colour pass, then TakeImage; a completed page needs Reset before the next one. The
 * first frame fixes the page's width and row layout, and later passes write their own channel into
 * the same stored rows.
 */
#include "scan/frame_assembler.h"

#include <algorithm>
#include <cstring>

#include "image/image.h"

namespace glanc {
namespace {

constexpr int64_t kMaxLineBytes = int64_t(1) << 28;
constexpr size_t kLineReserveBytes = size_t(1) << 20;

bool Fail(std::string* why, const char* text) {
  *why = text;
  return false;
}

bool SeparateChannel(FrameFormat f) {
  return f == FrameFormat::kRed || f == FrameFormat::kGreen || f == FrameFormat::kBlue;
}

int32_t ChannelOf(FrameFormat f) {
  return f == FrameFormat::kRed ? 0 : f == FrameFormat::kGreen ? 1 : 2;
}

// Sample i of a line at depth bits, as 8 bits: 16-bit samples (in the machine's byte order,
// as the device hands them) keep their high byte, a set bit is full intensity.
uint8_t Sample(const uint8_t* line, size_t i, int32_t depth) {
  // Bits run from the highest down: sample 10 is in byte 1, shifted right by 5. A 16-bit 0xABCD
  // becomes 0xAB; memcpy reads it because the line may start at an odd address.
  switch (depth) {
    case 1:
      return (line[i >> 3] >> (7 - (i & 7))) & 1 ? 255 : 0;
    case 16: {
      uint16_t v;
      std::memcpy(&v, line + 2 * i, 2);
      return static_cast<uint8_t>(v >> 8);
    }
    default:
      return line[i];
  }
}

}  // namespace

void FrameAssembler::Reset() {
  *this = FrameAssembler();
}

bool FrameAssembler::BeginFrame(const FrameParameters& f, std::string* why) {
  if (inFrame_) return Fail(why, "A frame began before the last one ended");
  if (complete_) return Fail(why, "The page is complete");
  if (f.depth != 1 && f.depth != 8 && f.depth != 16)
    return Fail(why, "The scanner sends samples of a depth we cannot read");
  if (f.pixelsPerLine <= 0 || f.bytesPerLine <= 0 || f.bytesPerLine > kMaxLineBytes)
    return Fail(why, "The scanner sends lines of no size");
  const int64_t samples = int64_t(f.pixelsPerLine) * (f.format == FrameFormat::kRgb ? 3 : 1);
  // Rounded up to whole bytes: 10 RGB pixels of one bit are 30 bits and need 4 bytes. The check
  // against bytesPerLine keeps the reads in TakeLine inside the line.
  const int64_t need = (samples * f.depth + 7) / 8;
  if (need > f.bytesPerLine) return Fail(why, "The scanner's lines are shorter than their pixels");
  const bool separate = SeparateChannel(f.format);
  if (started_) {
    // Only the frames of a three-pass scan follow one another.
    if (!separate || passes_ == 0) return Fail(why, "The scanner sent a frame we did not expect");
    if (f.pixelsPerLine != width_) return Fail(why, "The scanner's colour frames differ in size");
    if (passes_ & (1u << ChannelOf(f.format)))
      return Fail(why, "The scanner sent a colour frame twice");
  } else {
    // Only one-bit gray stays packed; one-bit colour is widened to a byte a sample. If the size
    // check below refuses the frame, started_ is still false and the next frame sets these fields
    // afresh.
    lineart_ = f.format == FrameFormat::kGray && f.depth == 1;
    channels_ = f.format == FrameFormat::kGray ? 1 : 3;
    width_ = f.pixelsPerLine;
    rowBytes_ = lineart_ ? (size_t(width_) + 7) / 8 : size_t(width_) * size_t(channels_);
  }
  const int32_t bpp = lineart_ ? 1 : channels_ == 1 ? 8 : 24;
  uint64_t stride, block;
  // An unknown line count is checked as one line here; Grow checks again as lines come.
  if (!CheckImageSize(width_, std::max(f.lines, 1), bpp, &stride, &block))
    return Fail(why, "The scan is larger than a picture may be");
  frame_ = f;
  started_ = true;
  inFrame_ = true;
  channel_ = separate ? ChannelOf(f.format) : 0;
  if (separate) passes_ |= 1u << channel_;
  frameLines_ = 0;
  expected_ = f.lines > 0 ? f.lines : -1;
  needBytes_ = static_cast<size_t>(need);
  partial_.clear();
  // The line buffer grows with the bytes that come; the stated line length may be far
  // larger than the lines that ever arrive (256 MiB of padding is allowed).
  partial_.reserve(std::min(static_cast<size_t>(f.bytesPerLine), kLineReserveBytes));
  return true;
}

bool FrameAssembler::Grow(int32_t rows, std::string* why) {
  const int32_t bpp = lineart_ ? 1 : channels_ == 1 ? 8 : 24;
  uint64_t stride, block;
  if (!CheckImageSize(width_, rows, bpp, &stride, &block))
    return Fail(why, "The scan is larger than a picture may be");
  const size_t bytes = size_t(rows) * rowBytes_;
  // The store never shrinks and new bytes start at 0, so a colour pass that ends early leaves its
  // channel at 0 in the rows it did not reach.
  if (rows_.size() < bytes) rows_.resize(bytes, 0);
  return true;
}

bool FrameAssembler::TakeLine(const uint8_t* line, std::string* why) {
  if (expected_ > 0 && frameLines_ >= expected_) return true;  // past the announced lines
  // Room is made only for a line below the page's last one; a later pass otherwise writes into the
  // rows an earlier one made.
  if (frameLines_ >= lines_ && !Grow(frameLines_ + 1, why)) return false;
  uint8_t* row = rows_.data() + size_t(frameLines_) * rowBytes_;
  if (lineart_) {
    std::memcpy(row, line, rowBytes_);
  } else if (SeparateChannel(frame_.format)) {
    for (size_t x = 0; x < size_t(width_); x++)
      row[x * 3 + size_t(channel_)] = Sample(line, x, frame_.depth);
  } else if (frame_.depth == 8) {
    std::memcpy(row, line, rowBytes_);
  } else {
    const size_t samples = rowBytes_;
    for (size_t i = 0; i < samples; i++) row[i] = Sample(line, i, frame_.depth);
  }
  frameLines_++;
  lines_ = std::max(lines_, frameLines_);
  return true;
}

bool FrameAssembler::Add(const uint8_t* data, size_t size, std::string* why) {
  if (!inFrame_) return Fail(why, "Data came outside a frame");
  const size_t lineBytes = static_cast<size_t>(frame_.bytesPerLine);
  while (size > 0) {
    // Lines are taken straight from data only while nothing is held back, or bytes would get out
    // of order. With 100-byte lines, 250 bytes give two lines and leave 50 in partial_; the next
    // 70 complete the third and leave 20.
    if (partial_.empty() && size >= lineBytes) {
      if (!TakeLine(data, why)) return false;
      data += lineBytes;
      size -= lineBytes;
      continue;
    }
    const size_t take = std::min(size, lineBytes - partial_.size());
    partial_.insert(partial_.end(), data, data + take);
    data += take;
    size -= take;
    if (partial_.size() == lineBytes) {
      if (!TakeLine(partial_.data(), why)) return false;
      partial_.clear();
    }
  }
  return true;
}

bool FrameAssembler::EndFrame(std::string* why) {
  if (!inFrame_) return Fail(why, "No frame to end");
  inFrame_ = false;
  if (!partial_.empty()) truncated_ = true;
  partial_.clear();
  if (expected_ > 0 && frameLines_ < expected_) truncated_ = true;
  if (frameLines_ == 0) return Fail(why, "No lines came from the scanner");
  // A one-frame page is whole whatever the device says; three passes need their last.
  if (!SeparateChannel(frame_.format) || frame_.lastFrame) {
    complete_ = true;
    // 7 is red, green and blue together (1 + 2 + 4). If green is marked as the last frame after
    // red, passes_ is 3: the page is complete, yet truncated.
    if (passes_ != 0 && passes_ != 7) truncated_ = true;
  }
  return true;
}

int FrameAssembler::TakeImage(Image* out, std::string* why) {
  if (lines_ == 0 || width_ == 0) return Fail(why, "No lines came from the scanner");
  const int32_t bpp = lineart_ ? 1 : channels_ == 1 ? 8 : 24;
  if (!CreateImage(out, width_, lines_, bpp)) return Fail(why, "Cannot create bitmap");
  if (bpp == 8) MakeGrayPalette(out);
  for (int32_t y = 0; y < lines_; y++) {
    const uint8_t* from = rows_.data() + size_t(y) * rowBytes_;
    // The row order is turned over: of 3 lines, stored row 0 goes to row 2 of the picture.
    uint8_t* to = RowAt(out, lines_ - 1 - y);
    if (bpp == 1) {
      // The device's 1 is black, our index 0 is black.
      for (size_t i = 0; i < rowBytes_; i++) to[i] = static_cast<uint8_t>(~from[i]);
      // The inversion also changed the padding bits, so they are cleared: width 10 takes 2 bytes,
      // spare is 6 and the mask 0xC0 keeps the last two pixels.
      const int32_t spare = (8 - width_ % 8) % 8;
      if (spare) to[rowBytes_ - 1] &= static_cast<uint8_t>(0xFF << spare);
    } else if (bpp == 8) {
      std::memcpy(to, from, rowBytes_);
    } else {
      for (int32_t x = 0; x < width_; x++) {
        // Stored as red, green, blue; the picture takes blue first.
        to[3 * x] = from[3 * x + 2];
        to[3 * x + 1] = from[3 * x + 1];
        to[3 * x + 2] = from[3 * x];
      }
    }
  }
  return 1;
}

}  // namespace glanc
