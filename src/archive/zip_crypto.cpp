/*
 * Runs a byte-wise XOR stream whose keys depend on all earlier plain bytes, so one ZipKeys must
 * see a member's data in order.
 */
#include "archive/zip_crypto.h"

#include "archive/crc32.h"

namespace glanc {
namespace {

inline void Update(ZipKeys& keys, uint8_t plain) {
  // The order matters: each key mixes in the new value of the one before.
  keys.k0 = Crc32Step(keys.k0, plain);
  keys.k1 = (keys.k1 + (keys.k0 & 0xFF)) * 134775813u + 1;
  keys.k2 = Crc32Step(keys.k2, static_cast<uint8_t>(keys.k1 >> 24));
}

inline uint8_t KeystreamByte(const ZipKeys& keys) {
  // Both factors stay below 65536, so their product fits 32 bits.
  uint32_t t = (keys.k2 & 0xFFFF) | 2;
  return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

}  // namespace

ZipKeys MakeZipKeys(std::string_view password) {
  ZipKeys keys;
  for (char c : password) Update(keys, static_cast<uint8_t>(c));
  return keys;
}

void DecryptZipBytes(ZipKeys& keys, uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; i++) {
    uint8_t plain = data[i] ^ KeystreamByte(keys);
    data[i] = plain;
    Update(keys, plain);
  }
}

void EncryptZipBytes(ZipKeys& keys, uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; i++) {
    // Kept because the keys advance on the plain byte, which the next line overwrites.
    uint8_t plain = data[i];
    data[i] = plain ^ KeystreamByte(keys);
    Update(keys, plain);
  }
}

}  // namespace glanc
