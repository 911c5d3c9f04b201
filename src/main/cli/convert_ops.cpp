/*
 * Collects the operations of a command line as a list of steps, and later runs that list on the
 * loaded picture. TakeConvertOption is offered the arguments one at a time and appends a step only
 * once its value has been read without error, so bad syntax is reported before the picture is
 * opened. ApplyConvertOps then goes through the list, and RunStep sends each step to a menu
 * transform or to a registry row. Parsing errors are printed here through BadValue, while errors
 * from running go back to the caller as text.
 */
#include "main/cli/convert_ops.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "main/cli/convert_aliases.h"
#include "process/depth_change.h"
#include "process/operation_registry.h"
#include "process/operation_runner.h"
#include "process/parallel.h"
#include "process/reduce_colours.h"
#include "process/transforms.h"

namespace glanc::cli {
namespace {

// "NAME[=VALUES]" or "NAME[,VALUES]": the registry entry by its name, with the values spread
// over its strings.
int ReadNamedOperation(std::string_view value, ConvertStep* step) {
  // An equals sign wins even after a comma: "A,b=c" has the name "A,b". Without one, the first
  // comma ends the name, and with neither the whole value is the name.
  size_t equals = value.find('=');
  if (equals == value.npos) equals = value.find(',');
  const std::string_view name = value.substr(0, equals);
  EnsureOperationRegistry();
  const OperationEntry* entry = OperationAt(FindOperationNoCase(name));
  if (!entry) return BadValue("--op", value, "unknown operation; known: " + KnownOperations());
  std::string why;
  const std::string_view values = equals == value.npos ? "" : value.substr(equals + 1);
  // "NAME=" gives no values, as "NAME" does.
  const auto parts = values.empty() ? std::vector<std::string_view>() : SplitCommas(values);
  if (!SpreadValues(entry->row, parts, &step->strings, &why)) return BadValue("--op", value, why);
  // The name was found without regard to case, but RunStep looks it up with FindOperation, so the
  // entry's own spelling is stored.
  step->operation = entry->name;
  return 1;
}

int RunStep(const ConvertStep& step, Image* picture, std::string* error) {
  if (step.transform != kCmdNone) {
    if (!ApplyTransform(step.transform, picture)) {
      *error = "Cannot create bitmap";
      return 0;
    }
    return 1;
  }
  // The step is const, so the depth goes into a copy.
  OperationStrings strings = step.strings;
  if (step.toNextDepth) {
    // A picture already deeper than 8 bits counts as done, not as a failure, so the steps after it
    // still run.
    if (picture->bpp > 8) return 1;  // nothing deeper to go to
    // Computed at this point because an earlier step may have changed the picture's depth.
    strings[0] = IntText(NextDepthAbove(picture->bpp));
  }
  return RunOperationBatch(FindOperation(step.operation), strings, picture, error);
}

}  // namespace

const char kConvertOpsUsage[] =
    "      operations, applied in the order given before saving:\n"
    "        --op NAME[=VALUES]        (an operation by its name, its parameters in order,\n"
    "                                  comma-separated; NAME,VALUES too; an unknown name\n"
    "                                  lists the known)\n";

int BadValue(std::string_view option, std::string_view value, std::string_view why) {
  const std::string line = "glanc convert: " + std::string(option) + " '" + std::string(value) +
                           "': " + std::string(why) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return -1;
}

std::string KnownOperations() {
  EnsureOperationRegistry();
  std::string names;
  for (const auto& entry : TheOperationRegistry().entries)
    names += (names.empty() ? "" : ", ") + entry->name;
  return names;
}

std::string OperationListing() {
  EnsureOperationRegistry();
  std::string lines;
  // An entry whose row uses two parameters named X and Y is listed as "NAME=<X>,<Y>"; an entry
  // without a row shows its name alone.
  for (const auto& entry : TheOperationRegistry().entries) {
    std::string values;
    if (entry->row)
      for (const ParamSpec& spec : entry->row->params)
        if (spec.type != ParamType::kUnused)
          values += (values.empty() ? "=<" : ",<") + std::string(spec.name) + ">";
    lines += "        " + entry->name + values + "\n";
  }
  return lines;
}

// Walks the parameters and the values side by side, skipping unused parameters without spending a
// value. For the types integer, unused, triple, the values 5,1,2,3 give strings[0] "5" and
// strings[2] "1,2,3". Strings beyond the last value keep what they held.
bool SpreadValues(const OperationRow* row, const std::vector<std::string_view>& values,
                  OperationStrings* strings, std::string* why) {
  size_t next = 0;
  for (int k = 0; k < kParamCount && next < values.size(); k++) {
    const ParamType type = row ? row->params[k].type : ParamType::kInteger;
    if (type == ParamType::kUnused) continue;
    // A triple takes what is left when fewer than three values remain, so the subtraction cannot
    // wrap: the loop runs only while next is below the size.
    const size_t take = type == ParamType::kTriple ? std::min<size_t>(3, values.size() - next) : 1;
    std::string& s = (*strings)[size_t(k)];
    s.clear();
    for (size_t n = 0; n < take; n++) s += (n ? "," : "") + std::string(values[next + n]);
    next += take;
  }
  // The strings have been changed by now, so a caller must discard them on false, as the option
  // readers do by dropping the step.
  if (next < values.size()) {
    *why = "more values than the operation takes";
    return false;
  }
  return true;
}

int TakeConvertOption(int argc, char** argv, int* i, ConvertOps* ops) {
  const char* option = argv[*i];
  const bool threads = !std::strcmp(option, "--threads");
  const bool named = !std::strcmp(option, "--op");
  const OperationAlias* alias = threads || named ? nullptr : FindOperationAlias(option);
  if (!threads && !named && !alias) return 0;
  const bool valued = threads || named || alias->value;
  // The next argument is taken as the value whatever it looks like, even with leading dashes; only
  // the end of the line counts as a missing one.
  if (valued && *i + 1 >= argc) return BadValue(option, "", "a value is needed");
  const std::string_view value = valued ? argv[++*i] : "";
  // The thread count is no step: it applies to the whole run wherever it stands, and the last one
  // given holds.
  if (threads) {
    auto n = ParseInt32(value);
    if (!n || *n < 1 || *n > 1024) return BadValue(option, value, "expected a count of 1 to 1024");
    ops->threads = *n;
    return 1;
  }
  ConvertStep step;
  step.label = valued ? std::string(option) + " '" + std::string(value) + "'" : option;
  if (named) {
    if (ReadNamedOperation(value, &step) < 0) return -1;
  } else {
    step.transform = alias->transform;
    if (alias->operation) step.operation = alias->operation;
    std::string why;
    const auto parts = valued ? SplitCommas(value) : std::vector<std::string_view>();
    if (alias->read && !alias->read(parts, &step, &why)) return BadValue(option, value, why);
  }
  ops->steps.push_back(std::move(step));
  return 1;
}

// Stops at the first failing step. Changes made by the steps before it remain in the picture, so
// on 0 the caller should not save it as finished.
int ApplyConvertOps(const ConvertOps& ops, Image* picture, std::string* error) {
  SetWorkerThreads(ops.threads);
  EnsureOperationRegistry();
  for (const ConvertStep& step : ops.steps) {
    std::string why;
    if (!RunStep(step, picture, &why)) {
      *error = step.label + ": " + why;
      return 0;
    }
  }
  return 1;
}

}  // namespace glanc::cli
