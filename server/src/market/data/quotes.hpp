#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "market/sim/service.hpp"

// The quote records of the four asset classes, each in the form its endpoint family uses.
namespace vexa::server::market::quotes {

using Json = nlohmann::json;

inline constexpr const char* source = "Vexa simulated market";

// "REGULAR", "PRE", "POST" or "CLOSED".
std::string_view market_state(const Snapshot& snap);

// Stocks, indices and funds: the quote record itself, with the year's range.
Json stock(MarketService& market, const Instrument& in, std::string_view asked, Seconds now);
// A snapshot with the latest trade and the running and previous daily bars.
Json snapshot(MarketService& market, const Instrument& in, Seconds now);
Json crypto(MarketService& market, const Instrument& in, std::string_view asked, Seconds now);
Json forex(MarketService& market, const Instrument& in, std::string_view asked, Seconds now);
Json commodity(MarketService& market, const Instrument& in, std::string_view asked, Seconds now);

// The day change as every answer prints it: from the rounded price and previous close.
double change(const Quote& q);
double change_percent(const Quote& q);

// Bid-ask spread of a pair in price units at a mid price.
double forex_spread(const Instrument& pair, double mid);
// The regular daily bar of the session before the quote's day.
Bar previous_bar(MarketService& market, const Instrument& in, const Snapshot& snap, Seconds now);

}  // namespace vexa::server::market::quotes
