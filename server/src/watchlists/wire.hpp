#pragma once

#include <nlohmann/json.hpp>

#include "market/sim/service.hpp"
#include "watchlists/watchlist_store.hpp"

// The wire forms of lists, items and folders. Items carry the simulated market's price as of `now`.
namespace vexa::server::watchlists {

nlohmann::json item_json(market::MarketService& market, const Item& item, market::Seconds now);
nlohmann::json watchlist_json(market::MarketService& market, const Watchlist& list, market::Seconds now);
nlohmann::json folder_json(const Folder& folder);

}  // namespace vexa::server::watchlists
