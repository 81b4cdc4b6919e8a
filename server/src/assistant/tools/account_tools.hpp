#pragma once

#include "assistant/context.hpp"
#include "assistant/tools/registry.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::assistant {

// The caller's own portfolio and watchlists, read through `account`.
void add_account_tools(ToolRegistry& tools, AccountReader& account, market::MarketService& market);

// Totals of a holdings list as the portfolio answer carries them (value, cost, profit, day change, weights),
// computed the way the app's portfolio header computes them.
nlohmann::json portfolio_summary(const nlohmann::json& holdings);

}  // namespace vexa::server::assistant
