#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Quantities, prices and money as exact decimals: a whole number of hundred-millionths. What a person
// typed ("0.1", "150.35") is kept digit for digit, so sums and products never pick up binary rounding
// (0.1 + 0.2 is 0.3 here). Eight places hold the smallest crypto units and every price the market quotes.
namespace vexa::server::portfolio {

class Decimal {
 public:
  static constexpr int places = 8;
  static constexpr std::int64_t scale = 100'000'000;

  constexpr Decimal() = default;
  static constexpr Decimal from_units(std::int64_t units) { return Decimal(units); }
  static Decimal whole(std::int64_t n) { return Decimal(n * scale); }

  // "12", "-0.5", "150.35", "1e3", "2.5E-2": at most `places` decimals after scaling and at most
  // `max_whole` in size; nothing for NaN, infinities, hex, text or numbers beyond that.
  static std::optional<Decimal> parse(std::string_view text, std::int64_t max_whole = 10'000'000'000);
  // A JSON number as its shortest decimal spelling (what the sender wrote, for every number a browser
  // sends), or a decimal written as text. Nothing for anything else.
  static std::optional<Decimal> from_json(const nlohmann::json& value,
                                          std::int64_t max_whole = 10'000'000'000);
  // The nearest decimal to a computed figure (prices from the market), rounded half away from zero.
  static Decimal from_double(double value);

  std::int64_t units() const { return units_; }
  double to_double() const { return static_cast<double>(units_) / static_cast<double>(scale); }
  // "150.35", "-0.5", "12": no trailing zeros.
  std::string text() const;

  // Rounded to `decimals` places, half away from zero (money to cents: 2).
  Decimal rounded(int decimals) const;

  friend Decimal operator+(Decimal a, Decimal b) { return Decimal(a.units_ + b.units_); }
  friend Decimal operator-(Decimal a, Decimal b) { return Decimal(a.units_ - b.units_); }
  Decimal& operator+=(Decimal b) {
    units_ += b.units_;
    return *this;
  }
  Decimal& operator-=(Decimal b) {
    units_ -= b.units_;
    return *this;
  }
  Decimal operator-() const { return Decimal(-units_); }
  // The exact product, rounded to `places` half away from zero.
  friend Decimal operator*(Decimal a, Decimal b);
  // a / b rounded to `places`; b must not be zero.
  static Decimal divide(Decimal a, Decimal b);

  friend constexpr auto operator<=>(Decimal a, Decimal b) = default;
  bool zero() const { return units_ == 0; }
  bool negative() const { return units_ < 0; }

 private:
  constexpr explicit Decimal(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

}  // namespace vexa::server::portfolio
