// The traditional PKWARE encryption of ZIP members: a stream cipher keyed by three 32-bit
// words that every plain byte updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glanc {

struct ZipKeys {
  uint32_t k0 = 0x12345678;
  uint32_t k1 = 0x23456789;
  uint32_t k2 = 0x34567890;
};

// The keys after feeding every byte of the password.
ZipKeys MakeZipKeys(std::string_view password);
// Decrypts size bytes in place, updating the keys with each plain byte.
void DecryptZipBytes(ZipKeys& keys, uint8_t* data, size_t size);
// Encrypts in place (used to build test archives).
void EncryptZipBytes(ZipKeys& keys, uint8_t* data, size_t size);

}  // namespace glanc
