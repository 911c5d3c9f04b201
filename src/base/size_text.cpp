/*
 * Turns byte counts and file times into display text, using integer arithmetic only.
 */
#include "base/size_text.h"

#include <cstdio>
#include <ctime>

namespace glanc {

std::string FormatSize(uint64_t n) {
  char buf[48];
  auto u = [](uint64_t v) { return static_cast<unsigned long>(v); };
  // The remainder is scaled to hundredths before the shift: 1536 bytes leave 512 above 1 KB, and
  // 512 * 100 >> 10 is 50, so "1.50 KB".
  if (n > 0xFFFFF)
    std::snprintf(buf, sizeof buf, "%lu.%02lu MB", u(n >> 20), u(((n & 0xFFFFF) * 100) >> 20));
  else if (n >= 1024)
    std::snprintf(buf, sizeof buf, "%lu.%02lu KB", u(n >> 10), u(((n & 0x3FF) * 100) >> 10));
  else
    std::snprintf(buf, sizeof buf, n >= 2 ? "%lu bytes" : "%lu byte", u(n));
  return buf;
}

std::string FormatDate(FileTime time) {
  // Floor division, so a time before the epoch still lands in the right second.
  int64_t secs = time / 1000000000;
  // For -1 the quotient is 0 and the remainder -1, which steps down to second -1.
  if (time % 1000000000 < 0) secs--;
  std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  // Hours 0 and 12 both show as 12.
  int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d/%d/%d %2d:%02d %cM", tm.tm_mon + 1, tm.tm_mday,
                tm.tm_year + 1900, hour, tm.tm_min, tm.tm_hour < 12 ? 'A' : 'P');
  return buf;
}

}  // namespace glanc
