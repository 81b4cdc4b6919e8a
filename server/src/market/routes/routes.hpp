#pragma once

#include "api/route_table.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::market {

// Every market endpoint: quotes, bars, details, search, configuration, calendars, movers, dashboards,
// heatmaps, news and the outlook stream, flow data and the specialist panels. Market data is for signed-in
// callers (guests included); the calendar of regions, the outlook stream and the news article page are open
// (they are read before or outside a session).
void add_routes(api::RouteTable& routes, MarketService& market);

}  // namespace vexa::server::market
