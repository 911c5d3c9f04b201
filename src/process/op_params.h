// The parameters of a picture operation as the four decimal strings stored per operation,
// handed over by batch runs and by plug-ins. Each operation keeps a table of ParamSpec rows
// beside its run function; reading a string goes through that row, so ranges and defaults
// are checked in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glanc {

constexpr int kParamCount = 4;

struct ParamSpec {
  const char* name;  // what the value means, for messages and listings
  int32_t minimum;
  int32_t maximum;
  int32_t fallback;  // the value of an empty string
};

// The four strings; an empty one means "not given".
struct OperationParams {
  std::string_view text[kParamCount];
};

// String k (0-3) read against spec: the fallback when it is empty; nullopt when it is not a
// whole decimal number within minimum..maximum.
std::optional<int32_t> ParamValue(const OperationParams& params, int k, const ParamSpec& spec);

// The decimal text of a value, as the strings are stored.
std::string ParamText(int32_t value);

}  // namespace glanc
