#pragma once

#include <filesystem>
#include <string>

#include "api/route_table.hpp"
#include "brokerage/brokerage_store.hpp"
#include "market/sim/service.hpp"
#include "portfolio/portfolio_store.hpp"
#include "util/clock.hpp"

namespace vexa::server::brokerage {

struct Settings {
  bool enabled = false;                 // linking through the local stand-in is offered
  std::filesystem::path partners_file;  // the operator's partner list
  std::string public_url;               // where the system browser reaches this server
};

// /brokerage: the feature switch, registration, the link page of the stand-in aggregation service (which
// links a simulated broker and returns to the app through "vexa://brokerage/callback"), status, accounts,
// holdings next to the manual portfolio, sync and disconnect. /affiliate: partner brokers and their links.
void add_routes(api::RouteTable& routes, BrokerageStore& store, portfolio::PortfolioStore& portfolios,
                market::MarketService& market, const util::Clock& clock, const Settings& settings);

}  // namespace vexa::server::brokerage
