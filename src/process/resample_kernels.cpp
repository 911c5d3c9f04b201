/*
 * Holds the weight functions that say how much a sample at distance x counts, in one table with
 * the half-width over which each is used. KernelAt picks an entry by index and FindKernel turns a
 * name into that index, so table order is what both rely on.
 */
#include "process/resample_kernels.h"

#include <cmath>
#include <numbers>

#include "base/text.h"

namespace glanc {
namespace {

constexpr double kPi = std::numbers::pi;

// Open at -0.5 and closed at 0.5, so a sample exactly halfway between two unit-spaced centres
// counts for one of them, not both.
double Point(double x) {
  return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
}

double Triangle(double x) {
  double t = std::fabs(x);
  return t < 1.0 ? 1.0 - t : 0.0;
}

double Bell(double x) {
  double t = std::fabs(x);
  if (t < 0.5) return 0.75 - t * t;
  if (t < 1.5) return 0.5 * (t - 1.5) * (t - 1.5);
  return 0.0;
}

double Bessel(double x) {
  // The limit at 0, where the division is undefined: j1(t) approaches t / 2, so pi x / 2 over 2x
  // gives pi / 4.
  if (x == 0.0) return kPi / 4.0;
  return ::j1(kPi * x) / (2.0 * x);
}

double BSpline(double x) {
  double t = std::fabs(x);
  if (t < 1.0) return 0.5 * t * t * t - t * t + 2.0 / 3.0;
  if (t < 2.0) return (2.0 - t) * (2.0 - t) * (2.0 - t) / 6.0;
  return 0.0;
}

// Hermite.
double Filter(double x) {
  double t = std::fabs(x);
  return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0;
}

double Gaussian(double x) {
  return std::exp(-2.0 * x * x) * std::sqrt(2.0 / kPi);
}

// Mitchell-Netravali with B = C = 1/3, evaluated on the signed x.
double Mitchell(double x) {
  constexpr double p0 = 8.0 / 9.0, p2 = -2.0, p3 = 7.0 / 6.0;
  constexpr double q0 = 16.0 / 9.0, q1 = -10.0 / 3.0, q2 = 2.0, q3 = -7.0 / 18.0;
  if (x < -2.0) return 0.0;
  if (x < -1.0) return q0 - x * (q1 - x * (q2 - x * q3));
  if (x < 0.0) return p0 + x * x * (p2 - x * p3);
  if (x < 1.0) return p0 + x * x * (p2 + x * p3);
  if (x < 2.0) return q0 + x * (q1 + x * (q2 + x * q3));
  return 0.0;
}

double Sinc(double x) {
  if (x == 0.0) return 1.0;
  x *= kPi;
  return std::sin(x) / x;
}

double Lanczos(double x) {
  double t = std::fabs(x);
  return t < 3.0 ? Sinc(t) * Sinc(t / 3.0) : 0.0;
}

// "point" and "box" share a function and differ only in support. Bessel, Gaussian and Sinc do not
// cut themselves off, so support has to bound them.
const ResampleKernel kKernels[kKernelCount] = {
    {"point", Point, 0.0},     {"box", Point, 0.5},          {"triangle", Triangle, 1.0},
    {"bell", Bell, 1.5},       {"bessel", Bessel, 3.2383},   {"b-spline", BSpline, 2.0},
    {"filter", Filter, 1.0},   {"gaussian", Gaussian, 1.25}, {"mitchell", Mitchell, 2.0},
    {"lanczos", Lanczos, 3.0}, {"sinc", Sinc, 4.0},
};

}  // namespace

const ResampleKernel& KernelAt(int index) {
  if (index < 0) index = 0;
  if (index >= kKernelCount) index = kKernelCount - 1;
  return kKernels[index];
}

// Test for -1 before calling KernelAt, which would clamp it to "point".
int FindKernel(std::string_view name) {
  for (int i = 0; i < kKernelCount; i++)
    if (EqualsNoCase(kKernels[i].name, name)) return i;
  return -1;
}

}  // namespace glanc
