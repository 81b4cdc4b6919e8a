#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// What alert rules and price alerts are, apart from storage and HTTP: their operators, states and limits,
// reading thresholds and memos, and when one fires.
namespace vexa::server::alerts {

enum class Operator { gt, lt, crosses_up, crosses_dn, change_gt, change_lt };
enum class Status { active, triggered, paused, archived };
// Price alerts (written by the assistant): a level or a day change.
enum class Condition { above, below, change_pct_above, change_pct_below };

// The wire names ("GT", "ACTIVE", "ABOVE", ...), exactly as written there.
std::string_view name(Operator op);
std::string_view name(Status status);
std::string_view name(Condition condition);
std::optional<Operator> parse_operator(std::string_view text);
std::optional<Status> parse_status(std::string_view text);
std::optional<Condition> parse_condition(std::string_view text);

// Day-change operators take a percent; the others a price.
bool is_percent(Operator op);
bool is_percent(Condition condition);

inline constexpr std::size_t max_message_chars = 200;
inline constexpr std::size_t max_note_chars = 200;
inline constexpr int max_rules = 500;         // per user, archived ones included
inline constexpr int max_price_alerts = 200;  // per user
inline constexpr double max_price = 1e9;
inline constexpr double max_percent = 1000;

// A threshold from a request: a JSON number (text, NaN and infinities are not numbers), a price above 0
// and at most `max_price`, or a percent within ±`max_percent`.
enum class ThresholdProblem { not_a_number, out_of_range };
std::variant<double, ThresholdProblem> read_threshold(const nlohmann::json& value, bool percent);

// A memo as stored: trimmed; empty is none. At most `max_chars` characters, no control characters.
enum class MemoProblem { too_long, control_character };
std::variant<std::optional<std::string>, MemoProblem> read_memo(std::string_view raw, std::size_t max_chars);

// One evaluation's view of a symbol: the price as quotes show it and the change from the previous close.
struct Reading {
  double price = 0;
  double change_percent = 0;
};

// Whether a rule fires at `now`. Crossings compare with `previous`, the price of the rule's previous
// evaluation: without one (the first evaluation, or the first after re-arming) nothing has crossed yet.
bool fires(Operator op, double threshold, const Reading& now, std::optional<double> previous);
// Price alerts hold while their condition holds: the level reached (at or beyond it), or a day change of
// at least `threshold` percent up or down (the threshold is a size; its sign is ignored).
bool holds(Condition condition, double threshold, const Reading& now);

// "Alert when AAPL > $200 — memo" (and the other operators), as the app words its rules.
std::string describe(std::string_view symbol, Operator op, double threshold,
                     const std::optional<std::string>& memo);
// A number as people write it: no exponent, no trailing zeros, at most 4 decimals below 10, else 2.
std::string plain_number(double value);

}  // namespace vexa::server::alerts
