// The parameters of a picture operation as the four decimal strings stored per operation,
// handed over by batch runs, the command line and plug-ins. Each operation row describes
// its strings with ParamSpec entries (process/operation_row.h); reading a string goes
// through its entry, so types, ranges, defaults and the message refusing a bad value are
// written once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glanc {

constexpr int kParamCount = 4;

enum class ParamType : uint8_t {
  kUnused,   // the operation ignores the string
  kInteger,  // a whole decimal number within minimum..maximum
  kReal,     // a decimal number (ParseReal); its range is the computation's to check
  kTriple,   // up to three comma-separated whole numbers, each checked by the computation
};

struct ParamSpec {
  const char* name = "";  // what the value means, for messages and listings
  ParamType type = ParamType::kUnused;
  int32_t minimum = 0;  // kInteger: the range
  int32_t maximum = 0;
  double fallback = 0;       // the value of an empty string
  const char* invalid = "";  // the message refusing a value that is not one or out of range
};

// The four strings; an empty one means "not given".
struct OperationParams {
  std::string_view text[kParamCount];
};

// String k (0-3) read against spec: the fallback when it is empty; nullopt when it is not a
// whole decimal number within minimum..maximum.
std::optional<int32_t> ParamValue(const OperationParams& params, int k, const ParamSpec& spec);
// String k as a real number: the fallback when it is empty (spaces are not skipped for
// that), nullopt when it is not a decimal number.
std::optional<double> RealParamValue(const OperationParams& params, int k, const ParamSpec& spec);

// The same readings with the refusal in one place: false with the parameter's own refusal message
// in error.
bool ReadParam(const OperationParams& params, int k, const ParamSpec& spec, int32_t* value,
               std::string* error);
bool ReadParam(const OperationParams& params, int k, const ParamSpec& spec, double* value,
               std::string* error);

// The decimal text of a value, as the strings are stored.
std::string ParamText(int32_t value);

}  // namespace glanc
