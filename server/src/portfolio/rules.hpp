#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "market/time/civil_time.hpp"
#include "portfolio/decimal.hpp"

// What the portfolio routes accept, apart from storage and HTTP: amounts, dates and notes.
namespace vexa::server::portfolio {

// Bounds that keep one portfolio a size every view can show and every figure can be worked out quickly.
inline constexpr int max_holdings = 500;          // per portfolio
inline constexpr int max_transactions = 5000;     // per portfolio
inline constexpr std::size_t max_notes_chars = 2000;
inline constexpr std::int64_t max_amount = 1'000'000'000;  // quantities, prices and fees
// How far past the market clock's UTC date a trade may be dated: a person east of UTC is already in
// tomorrow, and the app dates trades by the local calendar.
inline constexpr market::Day date_slack_days = 1;

enum class AmountProblem { not_a_number, not_positive, negative, too_large, too_precise };

// A JSON number (or a number written as text) with at most 8 decimals and at most `max_amount`; `positive`
// also refuses 0. Booleans, objects, NaN spelled as text and 1e308 are all refused.
std::variant<Decimal, AmountProblem> read_amount(const nlohmann::json& value, bool positive);

// A trade date: "YYYY-MM-DD" (a date-time is taken by its first ten characters) that exists, from 1900
// on and not after `today` + `date_slack_days`.
enum class DateProblem { malformed, too_early, in_future };
std::variant<std::string, DateProblem> read_trade_date(std::string_view text, market::Day today);

// Free text of at most `max_notes_chars` characters; nothing when longer.
std::optional<std::string> read_notes(std::string_view text);

}  // namespace vexa::server::portfolio
