#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "market/sim/service.hpp"
#include "text/text.hpp"

// Treemap payloads: tiles sized by market capitalisation (shares or coins from the catalogue times the live
// price) and coloured by the same day change the quotes report.
namespace vexa::server::market::heatmaps {

using Json = nlohmann::json;

// `market`: "sp500" (any case). Another market answers an empty payload marked unavailable.
Json sector(MarketService& market, const std::string& which, Seconds now, text::Lang lang);
// The `limit` largest crypto assets (1-250).
Json crypto(MarketService& market, std::size_t limit, Seconds now);

}  // namespace vexa::server::market::heatmaps
