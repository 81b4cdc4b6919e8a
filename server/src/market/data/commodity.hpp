#pragma once

#include <nlohmann/json.hpp>

#include "market/sim/service.hpp"

// Commodity details computed from the daily history: statistics, related contracts and seasonality.
namespace vexa::server::market::commodity {

using Json = nlohmann::json;

Json statistics(MarketService& market, const Instrument& in, Seconds now);
Json related(MarketService& market, const Instrument& in, Seconds now);
// Average and median monthly returns over the last `years` whole years.
Json seasonality(MarketService& market, const Instrument& in, int years, Seconds now);

}  // namespace vexa::server::market::commodity
