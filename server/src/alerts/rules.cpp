/*
 * Maps the alert enums to and from their wire names, checks thresholds and memos that arrive in
 * requests, and decides whether a rule fires or a price alert holds for a reading. Each direction
 * of the name mapping is one linear search over the same table, so a name added to a table is both
 * written and accepted. read_threshold and read_memo return either the value to store or the
 * reason it is refused. describe builds the sentence a rule is shown as, and formats the threshold
 * through plain_number.
 */
#include "alerts/rules.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace vexa::server::alerts {
namespace {

// Each table pairs an enum value with its wire name. The declared array size must equal the number
// of entries. An enum value left out of a table is found by neither name_in nor parse_in.
constexpr std::array<std::pair<Operator, std::string_view>, 6> operators = {{
    {Operator::gt, "GT"},
    {Operator::lt, "LT"},
    {Operator::crosses_up, "CROSSES_UP"},
    {Operator::crosses_dn, "CROSSES_DN"},
    {Operator::change_gt, "CHANGE_GT"},
    {Operator::change_lt, "CHANGE_LT"},
}};
constexpr std::array<std::pair<Status, std::string_view>, 4> statuses = {{
    {Status::active, "ACTIVE"},
    {Status::triggered, "TRIGGERED"},
    {Status::paused, "PAUSED"},
    {Status::archived, "ARCHIVED"},
}};
constexpr std::array<std::pair<Condition, std::string_view>, 4> conditions = {{
    {Condition::above, "ABOVE"},
    {Condition::below, "BELOW"},
    {Condition::change_pct_above, "CHANGE_PCT_ABOVE"},
    {Condition::change_pct_below, "CHANGE_PCT_BELOW"},
}};

// Walks the table in order and returns the first name whose value matches. With at most six
// entries this is a handful of comparisons. A value that is not in the table yields an empty view.
template <typename E, std::size_t N>
std::string_view name_in(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& [v, n] : table)
    if (v == value) return n;
  return "";
}

// The match is exact and case-sensitive, so "gt" or "GT " yields nullopt instead of a value.
template <typename E, std::size_t N>
std::optional<E> parse_in(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view text) {
  for (const auto& [v, n] : table)
    if (n == text) return v;
  return std::nullopt;
}

// Only the six ASCII whitespace bytes count as space. Bytes above 0x7F never match, so trimming
// never cuts into a multibyte UTF-8 character.
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view name(Operator op) { return name_in(operators, op); }
std::string_view name(Status status) { return name_in(statuses, status); }
std::string_view name(Condition condition) { return name_in(conditions, condition); }
std::optional<Operator> parse_operator(std::string_view text) { return parse_in(operators, text); }
std::optional<Status> parse_status(std::string_view text) { return parse_in(statuses, text); }
std::optional<Condition> parse_condition(std::string_view text) { return parse_in(conditions, text); }

// Only the two day-change operators read the threshold as a percent. read_threshold uses this to
// choose its range check.
bool is_percent(Operator op) { return op == Operator::change_gt || op == Operator::change_lt; }
bool is_percent(Condition condition) {
  return condition == Condition::change_pct_above || condition == Condition::change_pct_below;
}

std::variant<double, ThresholdProblem> read_threshold(const nlohmann::json& value, bool percent) {
  // Integers and floats both pass is_number. A JSON string such as "200" is refused as
  // not_a_number.
  if (!value.is_number()) return ThresholdProblem::not_a_number;
  double t = value.get<double>();
  // NaN and the infinities are refused in the same way as non-numbers.
  if (!std::isfinite(t)) return ThresholdProblem::not_a_number;
  // Percents may be zero or negative as long as their magnitude is at most max_percent: -1000 and
  // 1000 pass, 1000.5 fails. Prices must be above zero and at most max_price: 0 and -3 fail, and
  // so does 1e9 + 1.
  if (percent ? std::fabs(t) > max_percent : (t <= 0 || t > max_price)) return ThresholdProblem::out_of_range;
  return t;
}

// Trims both ends, then counts UTF-8 code points by skipping continuation bytes, which have the
// form 10xxxxxx. For example, "café" is five bytes but four characters. Any byte below 0x20, or
// DEL, that remains after trimming refuses the memo, and that includes an inner newline or tab.
std::variant<std::optional<std::string>, MemoProblem> read_memo(std::string_view raw, std::size_t max_chars) {
  while (!raw.empty() && space(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && space(raw.back())) raw.remove_suffix(1);
  // Empty or all-whitespace input is a valid "no memo" (an empty optional), not a problem.
  if (raw.empty()) return std::optional<std::string>{};
  std::size_t chars = 0;
  for (char c : raw) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return MemoProblem::control_character;
    if ((u & 0xC0) != 0x80) ++chars;
  }
  // The limit is inclusive: a memo of exactly max_chars characters passes.
  if (chars > max_chars) return MemoProblem::too_long;
  return std::optional<std::string>(std::string(raw));
}

// Level operators compare strictly. A crossing needs a previous price strictly on the far side and
// the current price at or past the threshold. With threshold 100, previous 99 and now 100 fires
// crosses_up, but previous 100 and now 101 does not. Day-change operators compare change_percent
// with the threshold, sign included.
bool fires(Operator op, double threshold, const Reading& now, std::optional<double> previous) {
  switch (op) {
    case Operator::gt:
      return now.price > threshold;
    case Operator::lt:
      return now.price < threshold;
    case Operator::crosses_up:
      return previous && *previous < threshold && now.price >= threshold;
    case Operator::crosses_dn:
      return previous && *previous > threshold && now.price <= threshold;
    case Operator::change_gt:
      return now.change_percent > threshold;
    case Operator::change_lt:
      return now.change_percent < threshold;
  }
  // Reached only for a value outside the enum, which never fires.
  return false;
}

// Unlike fires, level conditions include the threshold itself. The day-change conditions use the
// threshold's magnitude. For example, change_pct_below with threshold 5 or -5 holds once
// change_percent is -5 or lower.
bool holds(Condition condition, double threshold, const Reading& now) {
  switch (condition) {
    case Condition::above:
      return now.price >= threshold;
    case Condition::below:
      return now.price <= threshold;
    case Condition::change_pct_above:
      return now.change_percent >= std::fabs(threshold);
    case Condition::change_pct_below:
      return now.change_percent <= -std::fabs(threshold);
  }
  return false;
}

std::string plain_number(double value) {
  char buf[64];
  // Prints four decimals when the magnitude is below 10, otherwise two. So 2.5 prints as "2.5000",
  // 0.12345 as "0.1235", and 200 as "200.00". Fixed notation never uses an exponent.
  std::snprintf(buf, sizeof buf, "%.*f", std::fabs(value) < 10 ? 4 : 2, value);
  std::string s(buf);
  // Zeros are stripped only when a decimal point exists, so "200.00" becomes "200" and an
  // integer's own zeros stay. The point itself goes once nothing follows it: "2.5000" becomes
  // "2.5".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string describe(std::string_view symbol, Operator op, double threshold,
                     const std::optional<std::string>& memo) {
  std::string s(symbol);
  std::string n = plain_number(threshold);
  std::string text;
  // Price operators put "$" before the number and day-change operators put "%" after it. A
  // threshold of 200 with gt gives "Alert when AAPL > $200".
  switch (op) {
    case Operator::gt:
      text = "Alert when " + s + " > $" + n;
      break;
    case Operator::lt:
      text = "Alert when " + s + " < $" + n;
      break;
    case Operator::crosses_up:
      text = "Alert when " + s + " crosses $" + n + " up";
      break;
    case Operator::crosses_dn:
      text = "Alert when " + s + " crosses $" + n + " down";
      break;
    case Operator::change_gt:
      text = "Alert when " + s + " day change > " + n + "%";
      break;
    case Operator::change_lt:
      text = "Alert when " + s + " day change < " + n + "%";
      break;
  }
  // The memo follows after a spaced em dash. An absent or empty memo adds nothing.
  if (memo && !memo->empty()) text += " \u2014 " + *memo;
  return text;
}

}  // namespace vexa::server::alerts
