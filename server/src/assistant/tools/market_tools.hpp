#pragma once

#include "assistant/tools/registry.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::assistant {

// The quote record of whichever asset class the instrument is, exactly as its quote endpoint answers.
nlohmann::json quote_of(market::MarketService& market, const market::Instrument& in, market::Seconds now);

// Quotes, history, comparison, company figures, technicals, news, movers, macro, calendars and flow.
void add_market_tools(ToolRegistry& tools, market::MarketService& market);

}  // namespace vexa::server::assistant
