#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "market/sim/service.hpp"
#include "text/text.hpp"

// The daily market outlook: a block of macro indicators and a written summary of the simulated session.
namespace vexa::server::market::outlook {

using Json = nlohmann::json;

// The "macro_indicators" data: vix, dxy, treasuryYields, breadth, sectorPerformance.
Json indicators(MarketService& market, Seconds now);
// The summary in short lines of markdown (headings, a table, bullets).
std::string summary(MarketService& market, const Json& indicators, Seconds now, text::Lang lang);
// The whole stream as event payloads: one data event, summary chunks, then done.
std::vector<Json> events(MarketService& market, Seconds now, text::Lang lang);

}  // namespace vexa::server::market::outlook
