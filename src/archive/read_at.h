// Positioned reads of an archive file that do not move its offset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glanc {

// Reads exactly size bytes at offset; false on an error or when the file ends first.
bool ReadAt(int fd, void* buffer, size_t size, int64_t offset);
// Reads up to size bytes at offset; the count read, -1 on an error.
long ReadUpTo(int fd, void* buffer, size_t size, int64_t offset);

}  // namespace glanc
