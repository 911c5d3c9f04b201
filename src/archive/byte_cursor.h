// Little-endian reads from a block that knows where it ends. A read past the end returns
// zero and sets bad instead of touching memory outside the block; callers check bad at the
// end of a header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glanc {

inline uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct ByteCursor {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool bad = false;

  size_t Left() const { return pos <= size ? size - pos : 0; }
  bool Has(size_t n) {
    if (n <= Left()) return true;
    bad = true;
    return false;
  }
  uint8_t U8() {
    if (!Has(1)) return 0;
    return data[pos++];
  }
  uint16_t Le16() {
    if (!Has(2)) return 0;
    pos += 2;
    return glanc::Le16(data + pos - 2);
  }
  uint32_t Le32() {
    if (!Has(4)) return 0;
    pos += 4;
    return glanc::Le32(data + pos - 4);
  }
  void Skip(size_t n) {
    if (Has(n)) pos += n;
  }
  // The next n bytes; empty (and bad) when fewer are left.
  std::string_view Bytes(size_t n) {
    if (!Has(n)) return {};
    pos += n;
    return std::string_view(reinterpret_cast<const char*>(data + pos - n), n);
  }
};

}  // namespace glanc
