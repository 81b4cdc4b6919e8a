#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "market/sim/service.hpp"
#include "portfolio/portfolio_store.hpp"

// The portfolio's records as the app reads them.
namespace vexa::server::portfolio {

// A holding valued at the market's price at `now`: `currentPrice`, `marketValue`, `unrealizedPL`,
// `unrealizedPLPercent`, `dayChange` (per unit), `dayChangePercent`, `firstBuyDate` (the earliest BUY, else
// the day it was added). A symbol the catalogue no longer holds keeps its row, valued at its cost.
nlohmann::json holding_json(market::MarketService& market, const Holding& holding,
                            const std::vector<Transaction>& transactions, market::Seconds now);
nlohmann::json holdings_json(market::MarketService& market, const std::vector<Holding>& holdings,
                             const std::vector<Transaction>& transactions, market::Seconds now);
nlohmann::json transaction_json(const Transaction& tx);

}  // namespace vexa::server::portfolio
