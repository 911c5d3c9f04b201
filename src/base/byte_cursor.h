// Reads from a block in memory that knows where it ends. A read past the end returns zero
// (read_n zero-fills what is missing) and sets bad() instead of touching memory outside the
// block; bad() stays set, so callers check it once at the end of a header, a record or a
// row. The same calls as StreamReader (image/codec_io.h), which reads a codec's source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/byte_order.h"

namespace glanc {

class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteCursor(std::string_view bytes)
      : ByteCursor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

  uint8_t get_u8() { return Has(1) ? data_[pos_++] : 0; }
  uint16_t get_le16() { return Has(2) ? Le16(Advance(2)) : 0; }
  uint32_t get_le32() { return Has(4) ? Le32(Advance(4)) : 0; }
  uint16_t get_be16() { return Has(2) ? Be16(Advance(2)) : 0; }
  uint32_t get_be32() { return Has(4) ? Be32(Advance(4)) : 0; }
  // Copies n bytes to dst; returns how many were left to copy (the rest of dst is zeroed
  // and bad() set when fewer than n).
  size_t read_n(void* dst, size_t n) {
    const size_t take = n <= left() ? n : left();
    if (take) std::memcpy(dst, data_ + pos_, take);
    if (take < n) {
      std::memset(static_cast<uint8_t*>(dst) + take, 0, n - take);
      bad_ = true;
    }
    pos_ += take;
    return take;
  }
  // The next n bytes in place; empty (and bad) when fewer are left, and nothing is used up.
  std::string_view bytes(size_t n) {
    if (!Has(n)) return {};
    return std::string_view(reinterpret_cast<const char*>(Advance(n)), n);
  }
  // Moves forward n bytes; false (and bad, without moving) when fewer are left.
  bool skip(size_t n) {
    if (!Has(n)) return false;
    pos_ += n;
    return true;
  }
  // Moves to offset from the start; false (and bad, without moving) beyond the end.
  bool seek(size_t offset) {
    if (offset > size_) {
      bad_ = true;
      return false;
    }
    pos_ = offset;
    return true;
  }

  size_t size() const { return size_; }
  size_t left() const { return size_ - pos_; }
  size_t tell() const { return pos_; }
  // The unread bytes: an unchecked read of up to left() of them is safe.
  const uint8_t* here() const { return data_ + pos_; }
  bool bad() const { return bad_; }
  void set_bad() { bad_ = true; }

 private:
  bool Has(size_t n) {
    if (n <= left()) return true;
    bad_ = true;
    return false;
  }
  const uint8_t* Advance(size_t n) {
    pos_ += n;
    return data_ + pos_ - n;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;  // never beyond size_
  bool bad_ = false;
};

}  // namespace glanc
