/*
 * Rounds numbers for market answers: `price` picks its decimals by magnitude, and each helper
 * turns NaN or infinity into 0.
 */
#include "market/data/format.hpp"

#include <cmath>

namespace vexa::server::market::format {

double fixed(double value, int decimals) {
  if (!std::isfinite(value)) return 0;
  double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

double price(double value) {
  double a = std::abs(value);
  if (a >= 1000) return fixed(value, 2);
  if (a >= 1) return fixed(value, 5);
  if (a == 0 || !std::isfinite(value)) return 0;
  // For 0.0123, log10 rounds up to -1, so 7 decimals keep six significant digits; the cap of 14
  // bounds very small values.
  int digits = 6 - static_cast<int>(std::ceil(std::log10(a)));
  return fixed(value, std::min(digits, 14));
}

double percent(double value) { return fixed(value, 4); }

double whole(double value) { return std::isfinite(value) ? std::round(value) : 0; }

}  // namespace vexa::server::market::format
