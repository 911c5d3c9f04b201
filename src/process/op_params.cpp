/*
 * Turns stored parameter strings into numbers and back. The two ReadParam forms build on
 * ParamValue and RealParamValue, and both pass an empty result to Refuse for the message.
 */
#include "process/op_params.h"

#include "base/text.h"
#include "process/real_param.h"

namespace glanc {
namespace {

bool Refuse(const ParamSpec& spec, std::string* error) {
  // A caller that needs no message may pass null.
  if (error) *error = spec.invalid;
  return false;
}

}  // namespace

std::optional<int32_t> ParamValue(const OperationParams& params, int k, const ParamSpec& spec) {
  if (k < 0 || k >= kParamCount) return std::nullopt;
  std::string_view s = params.text[k];
  // Stored strings may carry the spaces of a hand-edited settings file.
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Text of spaces alone ends up here too. The fallback is returned without the range test below.
  if (s.empty()) return static_cast<int32_t>(spec.fallback);
  std::optional<int32_t> v = ParseInt32(s);
  if (!v || *v < spec.minimum || *v > spec.maximum) return std::nullopt;
  return v;
}

std::optional<double> RealParamValue(const OperationParams& params, int k, const ParamSpec& spec) {
  if (k < 0 || k >= kParamCount) return std::nullopt;
  if (params.text[k].empty()) return spec.fallback;
  // The spec's minimum and maximum play no part here.
  return ParseReal(params.text[k]);
}

bool ReadParam(const OperationParams& params, int k, const ParamSpec& spec, int32_t* value,
               std::string* error) {
  const std::optional<int32_t> v = ParamValue(params, k, spec);
  // On refusal value keeps what it held before.
  if (!v) return Refuse(spec, error);
  *value = *v;
  return true;
}

bool ReadParam(const OperationParams& params, int k, const ParamSpec& spec, double* value,
               std::string* error) {
  const std::optional<double> v = RealParamValue(params, k, spec);
  if (!v) return Refuse(spec, error);
  *value = *v;
  return true;
}

std::string ParamText(int32_t value) {
  return IntText(value);
}

}  // namespace glanc
