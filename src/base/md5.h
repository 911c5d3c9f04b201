// MD5 of a byte string (RFC 1321), as 32 lower-case hex digits. Used where a published
// layout names files by it (the desktop's shared thumbnail folders), never for security.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace glanc {

std::array<uint8_t, 16> Md5(std::string_view data);
std::string Md5Hex(std::string_view data);

}  // namespace glanc
