#pragma once

#include <string>

#include "api/route_table.hpp"
#include "market/sim/service.hpp"
#include "portfolio/portfolio_store.hpp"

namespace vexa::server::portfolio {

// The user's default portfolio, made (empty, "My Portfolio") on the first read.
Portfolio default_portfolio(PortfolioStore& store, const std::string& user_id, market::MarketService& market);

// /portfolio: the caller's default portfolio (made on the first read), its holdings valued at the market
// clock, their transactions, the performance series and the risk figures. Records are stamped with the
// market clock, the one their prices and closes come from.
void add_routes(api::RouteTable& routes, PortfolioStore& store, market::MarketService& market);

}  // namespace vexa::server::portfolio
