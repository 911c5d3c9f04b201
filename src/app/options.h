// The one settings record of the program, read from and written to glanc.ini.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// The saved option strings of an encoder, by its short name ("JPEG", "PNG", ...), and the
// saved parameters of a picture operation, by its name. Lookup is exact; storing replaces
// the strings of an existing record or appends one. An absent record reads as empty strings.
using EncoderStrings = std::array<std::string, 3>;
using OperationStrings = std::array<std::string, 4>;
void StoreEncoderSettings(std::string_view shortName, const EncoderStrings& strings);
EncoderStrings GetEncoderSettings(std::string_view shortName);
void StoreOperationParameters(std::string_view name, const OperationStrings& strings);
OperationStrings GetOperationParameters(std::string_view name);

}  // namespace glanc
