#pragma once

#include <nlohmann/json.hpp>

#include "market/sim/service.hpp"
#include "text/text.hpp"

// Scheduled events of the simulated economy: macro releases, the Federal Reserve's meetings, IPOs and
// prediction markets whose odds follow the simulated prices.
namespace vexa::server::market::events {

using Json = nlohmann::json;

// US releases from a week ago to a month ahead: [{date, time, name, importance, previous, forecast, actual,
// country, currency}], oldest first. `actual` appears once released.
Json economic_calendar(MarketService& market, Seconds now, text::Lang lang);
// {nextMeeting {date, type}, upcoming [{date, type}], currentRate, lastDecision}
Json fomc_schedule(MarketService& market, Seconds now);
// {ipos: [...]}
Json ipos(MarketService& market, Seconds now);
// [{id, question, slug, events, outcomePrices, volume, endDate, _category}]
Json prediction_markets(MarketService& market, std::size_t limit, Seconds now);

// The policy rate range in force on a day, in percent.
std::pair<double, double> policy_rate(Day day);

}  // namespace vexa::server::market::events
