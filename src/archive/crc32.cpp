#include "archive/crc32.h"

#include <zlib.h>

namespace glanc {
namespace {

// zlib's byte-at-a-time table: its first 256 entries are the standard reflected table.
const z_crc_t* const kTable = get_crc_table();

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(data), size));
}

uint32_t Crc32Step(uint32_t reg, uint8_t byte) {
  return static_cast<uint32_t>(kTable[(reg ^ byte) & 0xFF]) ^ (reg >> 8);
}

}  // namespace glanc
