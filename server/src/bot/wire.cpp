/*
 * Turns bot portfolios and trades into the JSON the dashboard reads, and encodes the paging cursor
 * for trade lists. Money fields are rounded to cents. Timestamps are milliseconds rendered through
 * util::iso8601, or null when absent. A cursor carries a trade's opened_at and id after a fixed
 * prefix, and read_cursor rejects any text that does not parse back into that form.
 */
#include "bot/wire.hpp"

#include <cmath>

#include "util/checked.hpp"
#include "util/clock.hpp"

namespace vexa::server::bot {

using nlohmann::json;

namespace {

json instant(const std::optional<std::int64_t>& ms) { return ms ? json(util::iso8601(*ms)) : json(nullptr); }

// Stored JSON, or the text itself when it is not JSON.
json stored(const std::string& text) {
  // Non-throwing parse: text that is not JSON goes out as a plain string.
  json parsed = json::parse(text, nullptr, false);
  return parsed.is_discarded() ? json(text) : parsed;
}

// 1.234 gives 1.23.
double cents(double v) { return std::round(v * 100) / 100; }

constexpr std::string_view cursor_prefix = "t1.";

}  // namespace

// totalReturnPct is in percent, so 1,100,000 against 1,000,000 gives 10.0. It is 0 when
// initial_nav is not positive.
json summary_json(const BotPortfolio& p, double nav, double ytd_return_pct) {
  return {
      {"id", p.id},
      {"kind", p.kind},
      {"name", p.name},
      {"status", p.status},
      {"currentNavUsd", cents(nav)},
      {"cashUsd", cents(p.cash)},
      {"lastDecisionAt", instant(p.last_decision_at)},
      {"killSwitchActive", p.kill_switch},
      {"totalReturnPct", p.initial_nav > 0 ? (nav / p.initial_nav - 1) * 100 : 0.0},
      {"ytdReturnPct", ytd_return_pct},
  };
}

// Shorts show a negative qty. unrealizedPnlPct is a fraction, not a percent. weight uses the
// absolute value, so shorts count too, and daysHeld rounds down and is never negative.
json position_json(const BotTrade& t, double price, double nav, market::Seconds now) {
  double sign = t.side == "SELL" ? -1 : 1;
  double value = sign * t.qty * price;
  return {
      {"ticker", t.ticker},
      {"qty", sign * t.qty},
      {"entryPrice", t.entry_price},
      {"currentPrice", price},
      {"unrealizedPnl", cents(sign * t.qty * (price - t.entry_price))},
      {"unrealizedPnlPct", t.entry_price > 0 ? sign * (price / t.entry_price - 1) : 0.0},
      {"weight", nav > 0 ? std::fabs(value) / nav : 0.0},
      {"daysHeld", std::max<std::int64_t>(0, (now * 1000 - t.opened_at) / 86'400'000)},
  };
}

json trade_json(const BotTrade& t) {
  return {
      {"id", t.id},
      {"ticker", t.ticker},
      {"side", t.side},
      {"qty", t.qty},
      {"status", t.status},
      {"openedAt", util::iso8601(t.opened_at)},
      {"closedAt", instant(t.closed_at)},
      {"entryPrice", t.entry_price},
      {"exitPrice", t.exit_price ? json(*t.exit_price) : json(nullptr)},
      {"realizedPnl", t.realized_pnl ? json(cents(*t.realized_pnl)) : json(nullptr)},
      {"conviction", t.conviction},
      {"thesis", stored(t.thesis)},
      {"signals", stored(t.signals)},
  };
}

// opened_at 5000 and id bot-stocks-000007 give t1.5000.bot-stocks-000007.
std::string cursor_after(const BotTrade& last) {
  return std::string(cursor_prefix) + std::to_string(last.opened_at) + "." + last.id;
}

std::optional<TradePosition> read_cursor(std::string_view cursor) {
  if (!cursor.starts_with(cursor_prefix)) return std::nullopt;
  auto rest = cursor.substr(cursor_prefix.size());
  auto dot = rest.find('.');
  // The split is at the first dot, so the id may itself contain dots but the time may not. An
  // empty time is rejected.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  auto at = util::parse_integer(rest.substr(0, dot));
  if (!at || *at < 0) return std::nullopt;
  std::string id(rest.substr(dot + 1));
  if (!util::valid_id(id)) return std::nullopt;
  return TradePosition{*at, std::move(id)};
}

}  // namespace vexa::server::bot
