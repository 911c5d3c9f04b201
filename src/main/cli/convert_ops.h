// The operations of glanc convert, applied to the loaded picture in the order given before
// it is saved. Each runs a row of the operation registry by name, as batch conversion does:
// --op NAME[=VALUES] names any row, a plug-in's too, and the older options (--resample,
// --colors, --blur, ...) are aliases that spell a row's strings their own way. The exact
// transforms (--negative, --flip-h, ...) run the Edit menu's transform; --threads sets the
// number of workers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "image/plugins/glanc_plugin.h"
#include "settings/command_table.h"
#include "settings/options.h"

namespace glanc {
struct OperationRow;
}

namespace glanc::cli {

struct ConvertStep {
  std::string label;               // the option and its value as given, for messages
  CommandId transform = kCmdNone;  // a transform, or kCmdNone for a registry row
  std::string operation;           // the row's name
  OperationStrings strings;        // its parameters
  bool toNextDepth = false;        // "Increase Bpp": the depth above the picture's own
  bool fit = false;                // "Resample" within a size, the proportion kept
};

struct ConvertOps {
  std::vector<ConvertStep> steps;
  int threads = 0;  // 0: every core
};

// Takes argv[*i] (and its value) when it is one of these options, advancing *i past the
// value: 1 taken, 0 not one of ours, -1 a bad value (the message is printed).
int TakeConvertOption(int argc, char** argv, int* i, ConvertOps* ops);

// Runs the steps on picture; 0 with the failing step and the reason in error.
int ApplyConvertOps(const ConvertOps& ops, Image* picture, std::string* error);

// A row's strings from values in order: one value for each string it uses, up to
// three for a triple; a plug-in's entry (no row) takes one value per string. False with the reason
// when there are more values than strings.
bool SpreadValues(const OperationRow* row, const std::vector<std::string_view>& values,
                  OperationStrings* strings, std::string* why);

// The names of the registry's operations, comma-separated, for errors.
std::string KnownOperations();
// One line per operation for the help text: its name and what its values mean, in order.
std::string OperationListing();

// Prints "glanc convert: OPTION 'VALUE': WHY" and returns -1.
int BadValue(std::string_view option, std::string_view value, std::string_view why);

// The usage lines of the options, for the help text.
extern const char kConvertOpsUsage[];

}  // namespace glanc::cli
