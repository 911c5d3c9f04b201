// The TAR reader of our own: ustar, GNU and pax archives of 512-byte header blocks. Only
// regular files are members; GNU long-name and pax headers give the path (and pax the size
// and time) of the member that follows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "archive/archive_reader.h"

namespace glanc {

constexpr size_t kTarBlock = 512;

// True when block (512 bytes) is a valid header: owner, group, size, time and checksum
// parse and the checksum matches. Archive detection uses it on the first block.
bool IsTarHeader(const uint8_t* block);

// A numeric header field: octal text (trailing NULs and spaces around the digits allowed,
// only spaces is 0, only NULs is invalid) or GNU's base-256 form (first byte 0x80 or
// 0xFF). None when invalid or negative.
std::optional<uint64_t> ParseTarNumber(const uint8_t* field, size_t width);

extern const ArchiveFormat kTarFormat;

}  // namespace glanc
