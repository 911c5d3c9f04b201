/*
 * Turns the writers' option strings into numbers within fixed bounds.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "jpeg2000_codec.h"

namespace glanc_jpeg2000 {
namespace {

// A setting as a number; 0 for empty or other text.
double ParseNumber(const char* text) {
  // One byte longer than a setting and zeroed, so strtod meets an end even when the setting fills
  // its array.
  char buffer[glanc::kSettingSize + 1] = {};
  std::memcpy(buffer, text, glanc::kSettingSize);
  char* end = nullptr;
  const double v = std::strtod(buffer, &end);
  return end == buffer ? 0 : v;
}

}  // namespace

WriteOptions ParseWriteOptions(const char (*settings)[glanc::kSettingSize]) {
  WriteOptions o;
  const double ratio = ParseNumber(settings[0]);
  const double quality = ParseNumber(settings[1]);
  // "5000" becomes 1000; "nan" fails the comparison and gives 1.
  o.ratio = ratio > 1 ? std::min(ratio, 1000.0) : 1;
  o.quality = quality > 0 ? std::min(quality, 100.0) : 0;
  return o;
}

}  // namespace glanc_jpeg2000
