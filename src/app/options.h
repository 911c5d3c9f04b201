// The one settings record of the program, read from and written to glanc.ini.
#pragma once

#include <cstdint>
#include <string>

namespace glanc {

struct Options {
  std::string pictureFilter;
  std::string archiveFilter;
  std::string openDialogFilter;
  uint32_t generalFlags = 0x40302;
  uint32_t sortOrder = 1;  // sort kind 1, 2, 4, 8 or 16, plus 0x100 for descending
};

// The process-wide record.
Options& TheOptions();
// Resets the record to every default.
void CreateOptions();

}  // namespace glanc
