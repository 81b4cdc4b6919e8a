/*
 * Declares one registration function per route theme. Each takes the shared route table and the
 * market service that its handlers read from.
 */
#pragma once

#include "api/route_table.hpp"
#include "market/sim/service.hpp"

// The market's routes by theme; `add_routes` (routes.cpp) registers them all.
namespace vexa::server::market::routes {

void add_quote_routes(api::RouteTable& routes, MarketService& market);
void add_calendar_routes(api::RouteTable& routes, MarketService& market);
void add_detail_routes(api::RouteTable& routes, MarketService& market);
void add_movers_routes(api::RouteTable& routes, MarketService& market);
void add_dashboard_routes(api::RouteTable& routes, MarketService& market);
void add_flow_routes(api::RouteTable& routes, MarketService& market);
void add_news_routes(api::RouteTable& routes, MarketService& market);

}  // namespace vexa::server::market::routes
