#include "process/real_param.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace glanc {

std::optional<double> ParseReal(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  // Only plain decimals: from_chars would also take "inf", "nan" and exponents.
  for (char c : s)
    if (!(c >= '0' && c <= '9') && c != '.' && c != '-') return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string TwoDecimals(double value) {
  // Beyond what hundredths in 64 bits hold (radii typed on the command line can be), the
  // number is written rounded rather than truncated.
  if (!(std::fabs(value) < 1e15)) {
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(text, end) : std::string("0.00");
  }
  // The small allowance keeps 0.29 from showing as 0.28 after the multiplication.
  const long long hundredths = static_cast<long long>(value * 100 + (value < 0 ? -1e-7 : 1e-7));
  const long long whole = hundredths / 100;
  const long long part = hundredths % 100;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 && whole == 0 ? "-" : "", whole,
                part < 0 ? -part : part);
  return text;
}

std::string SixDecimals(double value) {
  // to_chars, not printf: the GUI runs in the user's locale, which may write a comma.
  char text[400];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(text, end) : std::string("0.000000");
}

}  // namespace glanc
