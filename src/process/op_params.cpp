#include "process/op_params.h"

#include "base/text.h"

namespace glanc {

std::optional<int32_t> ParamValue(const OperationParams& params, int k, const ParamSpec& spec) {
  if (k < 0 || k >= kParamCount) return std::nullopt;
  std::string_view s = params.text[k];
  // Stored strings may carry the spaces of a hand-edited settings file.
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return spec.fallback;
  std::optional<int32_t> v = ParseInt32(s);
  if (!v || *v < spec.minimum || *v > spec.maximum) return std::nullopt;
  return v;
}

std::string ParamText(int32_t value) {
  return IntText(value);
}

}  // namespace glanc
