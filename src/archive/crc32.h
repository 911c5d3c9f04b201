// CRC-32 (the reflected polynomial 0xEDB88320 of ZIP, PNG and gzip), computed by zlib.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glanc {

// The running CRC of data appended to crc (start with 0).
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

// One table step of the raw register, without the pre- and post-inversion: the update that
// the traditional ZIP encryption keys use.
uint32_t Crc32Step(uint32_t reg, uint8_t byte);

}  // namespace glanc
