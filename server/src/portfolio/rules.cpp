/*
 * Checks the portfolio inputs apart from storage and HTTP. Amounts come from JSON values, trade
 * dates from text, and notes from free text, and each check returns either the accepted value or
 * the reason for refusal.
 */
#include "portfolio/rules.hpp"

#include <cmath>

#include "util/checked.hpp"

namespace vexa::server::portfolio {

std::variant<Decimal, AmountProblem> read_amount(const nlohmann::json& value, bool positive) {
  if (!value.is_number() && !value.is_string()) return AmountProblem::not_a_number;
  auto d = Decimal::from_json(value, max_amount);
  // When from_json refuses, the value is read again as a double only to choose the reason.
  // Unparseable or non-finite input is not_a_number, below zero is negative, and over max_amount
  // is too_large (2e9, say). Anything else is reported as too_precise, for example 0.123456789.
  if (!d) {
    // Tell a number that is merely too big or too fine from one that is no number at all.
    std::optional<double> approx;
    if (value.is_number()) approx = value.get<double>();
    if (value.is_string()) approx = util::parse_decimal(value.get<std::string>());
    if (!approx || !std::isfinite(*approx)) return AmountProblem::not_a_number;
    if (*approx < 0) return AmountProblem::negative;
    if (std::fabs(*approx) > static_cast<double>(max_amount)) return AmountProblem::too_large;
    return AmountProblem::too_precise;
  }
  if (d->negative()) return AmountProblem::negative;
  // Zero is refused only when the caller asks for a positive amount.
  if (positive && d->zero()) return AmountProblem::not_positive;
  return *d;
}

// The first ten characters must parse as a date. Any longer text must have 'T' as its eleventh
// character and parse whole as a date-time. The result is reformatted with format_date, so the
// stored form is canonical. If today is day N, day N+1 passes and N+2 is in_future.
std::variant<std::string, DateProblem> read_trade_date(std::string_view text, market::Day today) {
  if (text.size() < 10) return DateProblem::malformed;
  auto day = market::parse_date(text.substr(0, 10));
  if (!day) return DateProblem::malformed;
  if (text.size() > 10 && (text[10] != 'T' || !util::parse_calendar(text))) return DateProblem::malformed;
  if (*day < market::days_from_civil(1900, 1, 1)) return DateProblem::too_early;
  if (*day > today + date_slack_days) return DateProblem::in_future;
  return market::format_date(*day);
}

std::optional<std::string> read_notes(std::string_view text) {
  std::size_t chars = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  if (chars > max_notes_chars) return std::nullopt;
  return std::string(text);
}

}  // namespace vexa::server::portfolio
