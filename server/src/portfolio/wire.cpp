/*
 * Turns portfolio records into the JSON the app reads. Transactions are copied field by field.
 * Holdings also get a valuation from the market quote at the given time, and holdings_json maps
 * each holding in turn against the whole transaction list.
 */
#include "portfolio/wire.hpp"

#include "market/data/format.hpp"
#include "market/data/quotes.hpp"
#include "portfolio/valuation.hpp"
#include "util/clock.hpp"

namespace vexa::server::portfolio {

using Json = nlohmann::json;

namespace {

// Picks the earliest BUY date for this holding. A plain string comparison orders YYYY-MM-DD dates
// correctly. With no BUY, the holding's creation time is used.
std::string first_buy_date(const Holding& h, const std::vector<Transaction>& transactions) {
  std::string first;
  for (const auto& t : transactions)
    if (t.holding_id == h.id && t.side == Side::buy && (first.empty() || t.date < first)) first = t.date;
  return first.empty() ? util::iso8601(h.created_at) : first;
}

}  // namespace

Json holding_json(market::MarketService& market, const Holding& h, const std::vector<Transaction>& transactions,
                  market::Seconds now) {
  // "name" starts as the symbol and is replaced by the instrument's name only when the catalogue
  // has the symbol.
  Json j{{"id", h.id},
         {"symbol", h.symbol},
         {"name", h.symbol},
         {"assetType", h.asset_type},
         {"quantity", h.quantity.to_double()},
         {"avgCost", h.avg_cost.to_double()},
         {"notes", h.notes},
         {"firstBuyDate", first_buy_date(h, transactions)},
         {"createdAt", util::iso8601(h.created_at)}};
  const market::Instrument* in = market.catalogue().find(h.symbol);
  // A symbol missing from the catalogue is valued at its own average cost, so its market value
  // equals its cost and its profit is 0. Such a row has no currentPrice, currency or day change
  // keys.
  if (!in) {
    PositionFigures f = value_position(h.quantity, h.avg_cost, h.avg_cost);
    j["marketValue"] = f.market_value.to_double();
    j["unrealizedPL"] = 0;
    j["unrealizedPLPercent"] = 0;
    return j;
  }
  market::Quote q = market.quote(*in, now);
  // The quote's price passes through format::price before it becomes a Decimal, so the figures use
  // the same price that currentPrice reports.
  Decimal price = Decimal::from_double(market::format::price(q.snap.price));
  PositionFigures f = value_position(h.quantity, h.avg_cost, price);
  j["name"] = in->name;
  j["currency"] = in->currency;
  j["currentPrice"] = price.to_double();
  j["marketValue"] = f.market_value.to_double();
  j["unrealizedPL"] = f.unrealized_pl.to_double();
  j["unrealizedPLPercent"] = market::format::percent(f.unrealized_pl_percent);
  j["dayChange"] = market::quotes::change(q);
  j["dayChangePercent"] = market::quotes::change_percent(q);
  return j;
}

Json holdings_json(market::MarketService& market, const std::vector<Holding>& holdings,
                   const std::vector<Transaction>& transactions, market::Seconds now) {
  Json out = Json::array();
  for (const auto& h : holdings) out.push_back(holding_json(market, h, transactions, now));
  return out;
}

Json transaction_json(const Transaction& t) {
  return {{"id", t.id},
          {"holdingId", t.holding_id},
          {"type", t.side == Side::sell ? "SELL" : "BUY"},
          {"quantity", t.quantity.to_double()},
          {"price", t.price.to_double()},
          {"fees", t.fees.to_double()},
          {"date", t.date},
          {"notes", t.notes},
          {"createdAt", util::iso8601(t.created_at)}};
}

}  // namespace vexa::server::portfolio
