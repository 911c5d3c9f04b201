// The size and date texts shown in tips, lists and status lines.
#pragma once

#include <cstdint>
#include <string>

namespace glanc {

// File times are nanoseconds since the Unix epoch (UTC).
using FileTime = int64_t;

// "%lu.%02lu MB" above 0xFFFFF bytes, "%lu.%02lu KB" from 1024, else "%lu bytes" or
// "%lu byte" (0 and 1). The hundredths are truncated.
std::string FormatSize(uint64_t bytes);

// "%d/%d/%d %2d:%02d %cM" (month/day/year, 12-hour clock) in local time; "" when the time
// cannot be converted.
std::string FormatDate(FileTime time);

}  // namespace glanc
