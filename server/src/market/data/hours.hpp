#pragma once

#include <nlohmann/json.hpp>

#include "market/sim/service.hpp"
#include "text/text.hpp"

// Trading hours as the market-hours views read them: the regions calendar and the market status records.
namespace vexa::server::market::hours {

using Json = nlohmann::json;

// {regions: [{code, name, openUtcMinutes, closeUtcMinutes, timezone, todayHoliday, exchanges: [...]}], asOf}
Json regions(MarketService& market, Seconds now, text::Lang lang);

// US stock market: {market: "open" | "extended-hours" | "closed", status, session, isOpen, earlyHours,
// afterHours, exchanges {nyse, nasdaq}, holiday, nextOpen, nextClose, serverTime, server_et}
Json stock_status(MarketService& market, Seconds now, text::Lang lang);

// The dashboard's form: status "open" | "pre-market" | "after-hours" | "closed".
Json dashboard_status(MarketService& market, Seconds now);

// {market: "open" | "closed", nextOpen, nextClose, serverTime}
Json forex_status(MarketService& market, Seconds now);

// "2026-12-15 10:00:00 ET": the time in New York, as the movers views print it.
std::string new_york_time(const MarketService& market, Seconds now);

}  // namespace vexa::server::market::hours
