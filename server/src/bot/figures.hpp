#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "bot/bot_store.hpp"
#include "market/time/civil_time.hpp"

// The figures the dashboard reads, worked out from the NAV history and the trades alone.
namespace vexa::server::bot {

// Where a performance period starts: "1W", "1M", "3M", "YTD", "1Y" or "ALL" (from `inception`); nothing for
// any other text.
std::optional<market::Seconds> period_start(std::string_view period, market::Seconds now,
                                            market::Seconds inception);

// `equity` (cumulative and benchmark returns in percent from the first point at or after `start`) and
// `drawdown` (a fraction below the running peak, 0 or negative). `history` is in time order.
nlohmann::json performance(const std::vector<NavPoint>& history, market::Seconds start);

// Risk-adjusted figures from the daily NAV history and the closed trades: ratios are null until there is
// enough history for them.
nlohmann::json metrics(const std::vector<NavPoint>& history, const std::vector<BotTrade>& trades);

// The return in percent since the last NAV point before the current year, else since `initial`.
double ytd_return_pct(const std::vector<NavPoint>& history, double initial, double nav, market::Seconds now);

}  // namespace vexa::server::bot
