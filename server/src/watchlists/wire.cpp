/*
 * Turns stored watchlists, items and folders into the JSON the routes send, adding simulated
 * market prices to items. watchlist_json maps every item through item_json with one `now`, so all
 * prices in a list are quoted for the same moment. folder_json needs no market data and writes an
 * empty parent as JSON null.
 */
#include "watchlists/wire.hpp"

#include "market/data/format.hpp"
#include "market/data/quotes.hpp"
#include "util/clock.hpp"

namespace vexa::server::watchlists {

using Json = nlohmann::json;

Json item_json(market::MarketService& market, const Item& item, market::Seconds now) {
  // The name starts as the symbol, so an item without a catalogue entry still has one.
  Json j{{"id", item.id},
         {"symbol", item.symbol},
         {"name", item.symbol},
         {"assetType", item.asset_type},
         {"addedAt", util::iso8601(item.added_at)}};
  // A symbol the catalogue no longer holds keeps its row, without a price.
  const market::Instrument* in = market.catalogue().find(item.symbol);
  if (!in) return j;
  market::Quote q = market.quote(*in, now);
  j["name"] = in->name;
  j["currentPrice"] = market::format::price(q.snap.price);
  j["dayChange"] = market::quotes::change(q);
  j["dayChangePercent"] = market::quotes::change_percent(q);
  j["currency"] = in->currency;
  // A commodity with a venue shows the venue; everything else shows the exchange.
  j["exchange"] =
      in->asset_class == market::AssetClass::commodity && !in->venue.empty() ? in->venue : in->exchange;
  return j;
}

Json watchlist_json(market::MarketService& market, const Watchlist& list, market::Seconds now) {
  Json items = Json::array();
  for (const auto& item : list.items) items.push_back(item_json(market, item, now));
  return {{"id", list.id},
          {"name", list.name},
          {"createdAt", util::iso8601(list.created_at)},
          {"items", std::move(items)}};
}

Json folder_json(const Folder& folder) {
  return {{"id", folder.id},
          {"name", folder.name},
          {"parentId", folder.parent_id ? Json(*folder.parent_id) : Json(nullptr)},
          {"expanded", folder.expanded},
          {"symbols", folder.symbols}};
}

}  // namespace vexa::server::watchlists
