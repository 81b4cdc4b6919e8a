#pragma once

#include "api/route_table.hpp"
#include "market/sim/service.hpp"
#include "portfolio/portfolio_store.hpp"

namespace vexa::server::portfolio {

// GET /portfolio/{id}/performance and /portfolio/{id}/risk (part of `add_routes`).
void add_analytics_routes(api::RouteTable& routes, PortfolioStore& store, market::MarketService& market);

}  // namespace vexa::server::portfolio
