// The older spellings of glanc convert's operations: each option names a registry row, or
// one of the Edit menu's transforms, and turns its value into the row's strings. Which
// values are in range is the row's to say; an alias maps words to numbers and checks only
// its own syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "main/cli/convert_ops.h"

namespace glanc::cli {

struct OperationAlias {
  const char* option;     // "--resample"
  const char* operation;  // the registry row it runs; null for a transform
  CommandId transform;    // a flag's transform when there is no row
  const char* value;      // the value's syntax for messages; null: the option takes none
  // Fills the step from the value split at commas (no parts for a flag); false with the
  // reason for a value this spelling does not take. Null: there is nothing to fill.
  bool (*read)(const std::vector<std::string_view>& parts, ConvertStep* step, std::string* why);
};

// The alias spelt option; null when there is none.
const OperationAlias* FindOperationAlias(std::string_view option);

extern const char kOperationAliasUsage[];

}  // namespace glanc::cli
