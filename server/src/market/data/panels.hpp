#pragma once

#include <nlohmann/json.hpp>

#include "market/sim/service.hpp"

// The specialist dashboards: macro at a glance, energy (spot prices, weekly petroleum and gas storage
// reports) and on-chain activity. Prices come from the quotes; the weekly reports are simulated series.
namespace vexa::server::market::panels {

using Json = nlohmann::json;

Json macro(MarketService& market, Seconds now);
Json energy(MarketService& market, Seconds now);
Json onchain(MarketService& market, Seconds now);

}  // namespace vexa::server::market::panels
