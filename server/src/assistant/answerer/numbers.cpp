#include "assistant/answerer/numbers.hpp"

#include <cmath>
#include <algorithm>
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
  // As a quote is read: cents from ten up, up to four decimals below ten (currency pairs, small stocks), four
  // significant digits below one (so 0.00001234 keeps its digits); trailing zeros past the cents dropped.
  // The market's own precision ("422.26498") is noise to a reader.
  double size = std::abs(value);
  if (size >= 10 || size == 0) return fixed(value, 2);
  int decimals = size >= 1 ? 4 : std::min(10, 3 - static_cast<int>(std::floor(std::log10(size))));
  std::string text = fixed(value, decimals);
  auto point = text.find('.');
  while (text.size() > point + 3 && text.back() == '0') text.pop_back();
  return text;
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

std::string quantity(double value) {
  if (std::abs(value) < 1e15 && value == std::floor(value)) return whole(value);
  std::string text = fixed(value, 8);
  while (text.back() == '0') text.pop_back();
  return text;
}

}  // namespace vexa::server::assistant::numbers
