#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

// Counter-based randomness: every draw is a pure function of its keys (instrument, day, minute, ...), so any
// moment of the simulated market can be computed on its own, in any order, on any thread.
namespace vexa::server::market::rng {

inline constexpr std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

inline constexpr std::uint64_t hash(std::uint64_t a, std::uint64_t b) { return mix(a ^ mix(b ^ 0x5851f42d4c957f2dULL)); }
inline constexpr std::uint64_t hash(std::uint64_t a, std::uint64_t b, std::uint64_t c) { return hash(hash(a, b), c); }
inline constexpr std::uint64_t hash(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  return hash(hash(hash(a, b), c), d);
}

// FNV-1a, then mixed: a stable key for a name.
inline constexpr std::uint64_t key(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return mix(h);
}

// Uniform in [0, 1).
inline double uniform(std::uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }

// Standard normal by the inverse of its distribution function (Acklam's rational approximation).
inline double normal(std::uint64_t h) {
  double p = (static_cast<double>(h >> 11) + 0.5) * 0x1.0p-53;
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                 1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                 6.680131188771972e+01,  -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                 -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                 3.754408661907416e+00};
  constexpr double low = 0.02425;
  if (p < low) {
    double q = std::sqrt(-2 * std::log(p));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  if (p > 1 - low) {
    double q = std::sqrt(-2 * std::log(1 - p));
    return -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  double q = p - 0.5, r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

// Two cheap unit-variance steps (uniform on [-sqrt 3, sqrt 3]) from one hash; used for the minute path, where
// the sum of many steps is what matters, not the shape of each.
inline void two_steps(std::uint64_t h, double& first, double& second) {
  constexpr double scale = 3.4641016151377544 / 4294967296.0;  // 2 sqrt(3) / 2^32
  first = static_cast<double>(static_cast<std::uint32_t>(h)) * scale - 1.7320508075688772;
  second = static_cast<double>(static_cast<std::uint32_t>(h >> 32)) * scale - 1.7320508075688772;
}

// A whole number in [0, n).
inline std::uint64_t below(std::uint64_t h, std::uint64_t n) { return n == 0 ? 0 : h % n; }

}  // namespace vexa::server::market::rng
