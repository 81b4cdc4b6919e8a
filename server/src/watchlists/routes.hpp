#pragma once

#include "api/route_table.hpp"
#include "market/sim/service.hpp"
#include "util/clock.hpp"
#include "watchlists/watchlist_store.hpp"

namespace vexa::server::watchlists {

// /watchlists: the caller's lists (all, default, create, rename, delete), their items (add, remove) and
// the folder tree (read, replace). A user without a list gets one named "Main" on the first read.
void add_routes(api::RouteTable& routes, WatchlistStore& store, market::MarketService& market,
                util::Clock clock);

}  // namespace vexa::server::watchlists
