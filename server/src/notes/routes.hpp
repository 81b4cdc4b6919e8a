#pragma once

#include "api/route_table.hpp"
#include "market/sim/service.hpp"
#include "notes/note_store.hpp"
#include "util/clock.hpp"

namespace vexa::server::notes {

// /asset-notes: the caller's notes on symbols, listed pinned first then newest, in pages of up to 100
// (`cursor` continues where `nextCursor` left off); create, change, flip the pin, delete. Symbols are kept in
// the market catalogue's spelling, as watchlists keep them.
void add_routes(api::RouteTable& routes, NoteStore& store, market::MarketService& market, util::Clock clock);

}  // namespace vexa::server::notes
