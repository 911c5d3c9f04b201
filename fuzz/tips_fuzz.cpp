// The tips file's reader on arbitrary bytes: every tip it gives is read whole. Seeds in
// corpus/tips/: our glanc.tip and a file of three tips.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/tips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t sum = 0;
  for (const std::string& tip : glanc::ParseTips(std::span<const uint8_t>(data, size)))
    for (char c : tip) sum += static_cast<unsigned char>(c);
  return sum == 0x7FFFFFFF ? 1 : 0;
}
