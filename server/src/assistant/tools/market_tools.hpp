#pragma once

#include "assistant/tools/registry.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::assistant {

// Quotes, history, comparison, company figures, technicals, news, movers, macro, calendars and flow.
void add_market_tools(ToolRegistry& tools, market::MarketService& market);

}  // namespace vexa::server::assistant
