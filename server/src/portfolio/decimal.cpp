/*
 * Implements Decimal's parsing, formatting and arithmetic on a count of hundred-millionths kept in
 * an int64. Intermediate values are widened to 128 bits so that products and scaling can be
 * checked or rounded before narrowing. parse refuses what does not fit, while operator* and divide
 * clamp to plus or minus INT64_MAX. Rounding goes through divide_rounded, half away from zero.
 */
#include "portfolio/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vexa::server::portfolio {
namespace {

__extension__ typedef __int128 Wide;

// Division rounded half away from zero.
Wide divide_rounded(Wide n, Wide d) {
  // The divisor is made positive so that the sign of n alone decides the rounding direction.
  // Example: -7 / 2 gives q -3 and r 1, and since 2 >= 2, q moves to -4.
  if (d < 0) n = -n, d = -d;
  Wide q = n / d, r = n % d;
  if (r < 0) r = -r;
  if (2 * r >= d) q += n < 0 ? -1 : 1;
  return q;
}

constexpr Wide limit = static_cast<Wide>(INT64_MAX);

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text, std::int64_t max_whole) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  bool neg = false;
  std::size_t i = 0;
  if (text[i] == '-' || text[i] == '+') neg = text[i++] == '-';
  // Digits with at most one point, then an optional exponent.
  Wide digits = 0;
  // frac counts digits after the point, count every digit seen, and significant those after the
  // leading zeros. Leading zeros add nothing to digits but still count toward frac.
  int frac = 0, count = 0, significant = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    ++count;
    if (digits == 0 && c == '0') {
      if (point) ++frac;
      continue;
    }
    // More than 30 significant digits is refused, which keeps digits well inside 128 bits.
    if (++significant > 30) return std::nullopt;
    digits = digits * 10 + (c - '0');
    if (point) ++frac;
  }
  // A lone sign or point has no digits and is refused.
  if (count == 0) return std::nullopt;
  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    auto rest = text.substr(i);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
    if (ec != std::errc{} || end != rest.data() + rest.size() || rest.empty()) return std::nullopt;
    i = text.size();
  }
  if (i != text.size()) return std::nullopt;
  // Beyond this no non-zero number fits in a unit's range, and the sums below stay far from overflow.
  if (exponent > 100 || exponent < -100) {
    if (digits == 0) return Decimal(0);
    return std::nullopt;
  }
  // value = digits x 10^(exponent - frac); in units: x 10^(exponent - frac + places).
  int shift = exponent - frac + places;
  if (digits == 0) return Decimal(0);
  if (shift < 0) {
    // More decimals than a unit holds: only zeros may be dropped.
    for (; shift < 0; ++shift) {
      // "0.000000001" fails here, while "1.50000000000" drops its three trailing zeros and parses.
      if (digits % 10 != 0) return std::nullopt;
      digits /= 10;
    }
  }
  for (; shift > 0; --shift) {
    digits *= 10;
    if (digits > limit) return std::nullopt;
  }
  // With the default max_whole, the cap is 10^18 units.
  if (digits > limit || digits > static_cast<Wide>(max_whole) * scale) return std::nullopt;
  auto units = static_cast<std::int64_t>(digits);
  return Decimal(neg ? -units : units);
}

std::optional<Decimal> Decimal::from_json(const nlohmann::json& value, std::int64_t max_whole) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      auto u = value.get<std::uint64_t>();
      // The unsigned value is compared against max_whole before it is cast to int64.
      if (u > static_cast<std::uint64_t>(max_whole)) return std::nullopt;
      return Decimal(static_cast<std::int64_t>(u) * scale);
    }
    auto n = value.get<std::int64_t>();
    if (n > max_whole || n < -max_whole) return std::nullopt;
    return Decimal(n * scale);
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    char buffer[64];
    // to_chars without a precision writes the shortest spelling that reads back as the same
    // double, so 0.1 parses as exactly 10,000,000 units.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    if (ec != std::errc{}) return std::nullopt;
    return parse(std::string_view(buffer, end - buffer), max_whole);
  }
  if (value.is_string()) {
    std::string s = value.get<std::string>();
    // Tolerate the white space a form leaves around a typed number.
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    return parse(std::string_view(s).substr(b, e - b + 1), max_whole);
  }
  return std::nullopt;
}

Decimal Decimal::from_double(double value) {
  if (!std::isfinite(value)) return Decimal(0);
  double units = std::round(value * static_cast<double>(scale));
  // 9.2e18 is just under INT64_MAX; larger figures clamp.
  if (units >= 9.2e18) return Decimal(INT64_MAX);
  if (units <= -9.2e18) return Decimal(-INT64_MAX);
  // Prices come with at most a few decimals: take the shortest spelling when it is exact.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec == std::errc{})
    if (auto exact = parse(std::string_view(buffer, end - buffer), INT64_MAX / scale)) return *exact;
  return Decimal(static_cast<std::int64_t>(units));
}

std::string Decimal::text() const {
  Wide v = units_;
  bool neg = v < 0;
  if (neg) v = -v;
  // Example: -150.35 has magnitude 15,035,000,000 units, giving whole 150 and frac 35,000,000,
  // written "35000000" and trimmed to "35". 0.05 keeps its leading zero as "05".
  auto whole = static_cast<std::uint64_t>(v / scale);
  auto frac = static_cast<std::uint64_t>(v % scale);
  std::string out;
  if (neg) out += '-';
  out += std::to_string(whole);
  if (frac) {
    // The eight places, leading zeros included, then without the trailing ones.
    char digits[places];
    for (int k = places - 1; k >= 0; --k, frac /= 10) digits[k] = static_cast<char>('0' + frac % 10);
    int length = places;
    while (length > 0 && digits[length - 1] == '0') --length;
    out += '.';
    out.append(digits, static_cast<std::size_t>(length));
  }
  return out;
}

Decimal Decimal::rounded(int decimals) const {
  Wide step = 1;
  // step is 10^(places - decimals): rounding to 2 uses 1,000,000, so 1.235 becomes 1.24. Asking
  // for 8 or more decimals leaves step 1 and the value unchanged.
  for (int k = decimals; k < places; ++k) step *= 10;
  return Decimal(static_cast<std::int64_t>(divide_rounded(units_, step) * step));
}

Decimal operator*(Decimal a, Decimal b) {
  // Example: 1.5 × 2 is 150,000,000 × 200,000,000 = 3×10^16 before dividing by scale, which gives
  // 300,000,000 units, that is 3.
  Wide p = divide_rounded(static_cast<Wide>(a.units_) * b.units_, Decimal::scale);
  if (p > limit) p = limit;
  if (p < -limit) p = -limit;
  return Decimal(static_cast<std::int64_t>(p));
}

Decimal Decimal::divide(Decimal a, Decimal b) {
  // A zero divisor gives 0 rather than failing.
  if (b.units_ == 0) return Decimal(0);
  // The dividend is scaled first so the quotient keeps eight places: 1 / 3 gives 33,333,333 units.
  Wide q = divide_rounded(static_cast<Wide>(a.units_) * scale, b.units_);
  if (q > limit) q = limit;
  if (q < -limit) q = -limit;
  return Decimal(static_cast<std::int64_t>(q));
}

}  // namespace vexa::server::portfolio
