#pragma once

#include <functional>
#include <optional>

#include "http/router.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::market {

// Runs before a market handler; an answer stops the request there (for instance a 401 without a session).
using RouteGuard = std::function<std::optional<http::Response>(http::Request&)>;

// Every market endpoint: quotes, bars, details, search, configuration, calendars, movers, dashboards,
// heatmaps, news and the outlook stream, flow data and the specialist panels. The outlook stream and the
// calendar of regions are never guarded (they are read before or outside a session).
void register_market_routes(http::Router& router, MarketService& market, RouteGuard guard = {});

}  // namespace vexa::server::market
