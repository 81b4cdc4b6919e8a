#include "assistant/answerer/numbers.hpp"

#include <cmath>
#include <cstdio>

namespace vexa::server::assistant::numbers {

std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string out = buffer;
  if (out == "-0.00" || out == "-0.0" || out == "-0") out.erase(out.begin());
  return out;
}

std::string price(double value) {
  // The fewest decimals (at least two) that print the value exactly as it was rounded.
  for (int d = 2; d <= 8; ++d) {
    std::string text = fixed(value, d);
    if (std::abs(std::stod(text) - value) < 1e-12 * std::max(1.0, std::abs(value))) return text;
  }
  return fixed(value, 8);
}

std::string money(double value, const std::string& currency) {
  if (currency.empty() || currency == "USD") return (value < 0 ? "-$" : "$") + price(std::abs(value));
  return price(value) + " " + currency;
}

std::string signed_fixed(double value, int decimals) {
  std::string text = fixed(value, decimals);
  if (text.front() != '-' && std::stod(text) != 0) text = "+" + text;
  return text;
}

std::string signed_percent(double value) { return signed_fixed(value, 2) + "%"; }

std::string percent(double value) { return fixed(value, 2) + "%"; }

std::string compact(double value) {
  double a = std::abs(value);
  if (a >= 1e12) return fixed(value / 1e12, 2) + "T";
  if (a >= 1e9) return fixed(value / 1e9, 2) + "B";
  if (a >= 1e6) return fixed(value / 1e6, 2) + "M";
  if (a >= 1e4) return fixed(value / 1e3, 2) + "K";
  return whole(value);
}

std::string whole(double value) {
  std::string digits = fixed(std::abs(value), 0);
  std::string out;
  int n = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (n > 0 && n % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
    ++n;
  }
  return (value < 0 && digits != "0" ? "-" : "") + out;
}

}  // namespace vexa::server::assistant::numbers
