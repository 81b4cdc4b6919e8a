#pragma once

#include <nlohmann/json.hpp>

#include "market/sim/service.hpp"
#include "text/text.hpp"

// The Dashboard's market overview and its lighter price refresh.
namespace vexa::server::market::dashboard {

using Json = nlohmann::json;

Json overview(MarketService& market, Seconds now, text::Lang lang);
// indices, globalIndices, crypto, forex, commodities, movers, tickerStocks, timestamp
Json prices(MarketService& market, Seconds now);

// Parts other views share.
Json treasury_yields(MarketService& market, Seconds now);
Json sector_performance(MarketService& market, Seconds now);
// {advancers, decliners, unchanged, total, advanceDeclineRatio, marketAvgChange, percentAbove50dma,
// percentAbove200dma, signal}
Json breadth(MarketService& market, Seconds now);

}  // namespace vexa::server::market::dashboard
