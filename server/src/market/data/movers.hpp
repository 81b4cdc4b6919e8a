#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "market/sim/service.hpp"

// The movers lists: biggest daily moves per market, pre-market gaps, unusual volume and 52-week extremes.
// Every figure comes from the same quotes the quote endpoints answer.
namespace vexa::server::market::movers {

using Json = nlohmann::json;

// {gainers, losers, exchange, asOf}. `exchange`: "US" (also when empty), "MC", "PA", "XETRA", "LSE", "AS",
// "SW", "MI", "HK", "T", "KO", "TW", "NS", "AU", "SI", "SA", "MX", "BA"; an exchange without stocks gives
// empty lists.
Json stocks(MarketService& market, std::string exchange, std::size_t top, Seconds now);
Json crypto(MarketService& market, std::size_t top, Seconds now);
Json forex(MarketService& market, std::size_t top, Seconds now);

// The filters of the movers widget: exchange "" (all), "NYSE", "NASDAQ", "IBEX", "DAX", "EURONEXT" or
// "OTHER"; a sector text matched inside the row's sector, any case.
struct Filter {
  std::string exchange;
  std::string sector;
  std::size_t limit = 20;
};

// {data, direction, window {unsupported_exchange, available_now, server_et, opens_at}, count}
Json premarket(MarketService& market, const Filter& filter, bool up, double min_percent, Seconds now);
// {data, multiplier, available_now, server_et, count}; rows carry vol_ratio, the day's volume so far against
// the 20-day average at this point of the session.
Json unusual_volume(MarketService& market, const Filter& filter, double multiplier, Seconds now);
// {data, type, lookback_days, count}; rows carry distance_pct from the 52-week high (or low), within 3 %.
Json extremes(MarketService& market, const Filter& filter, bool highs, Seconds now);

}  // namespace vexa::server::market::movers
