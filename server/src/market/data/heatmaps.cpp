/*
 * Builds treemap payloads for the S&P 500 board and the crypto board from the quotes the market
 * service returns. Both start from a shared envelope and append one tile per quote. A tile's
 * market cap is the catalogue's shares or circulating supply times the rounded price. Stock tiles
 * keep board order; crypto tiles are sorted by cap and cut to the limit.
 */
#include "market/data/heatmaps.hpp"

#include <algorithm>

#include "market/data/format.hpp"
#include "market/data/quotes.hpp"

namespace vexa::server::market::heatmaps {
namespace {

// Envelope shared by both heatmaps; the cap-source fields are constant here, and tiles are
// appended by the callers.
Json base(const std::string& market, Seconds now) {
  return Json{{"asOf", format::iso(now)},      {"market", market},
              {"tiles", Json::array()},        {"unavailable", false},
              {"tileMarketCapSource", "real"}, {"marketCapProxy", false},
              {"mcapCoveragePct", 100}};
}

// Change since the regular open, computed from prices rounded as the quotes print them. It is null
// before the session starts or when there is no open; for example, open 100 and price 102.5 give
// 2.5.
Json intraday(const Quote& q) {
  if (!q.snap.regular_started || q.snap.open <= 0) return nullptr;
  return format::percent((format::price(q.snap.price) - format::price(q.snap.open)) /
                         format::price(q.snap.open) * 100);
}

}  // namespace

Json sector(MarketService& market, const std::string& which, Seconds now, text::Lang lang) {
  // An empty name means sp500, and case is folded so "SP500" matches, while the reason echoes the
  // name as given.
  std::string id = to_lower(which.empty() ? "sp500" : which);
  Json answer = base(id, now);
  if (id != "sp500") {
    answer["unavailable"] = true;
    answer["reason"] = lang == text::Lang::es ? "Mercado desconocido: " + which : "Unknown market: " + which;
    return answer;
  }
  for (const Quote& q : *market.board(Board::sp500, now)) {
    const Instrument& in = *q.instrument;
    answer["tiles"].push_back(Json{{"symbol", in.symbol},
                                   {"name", in.name},
                                   {"sector", in.sector},
                                   {"marketCap", format::whole(in.shares * format::price(q.snap.price))},
                                   {"price", format::price(q.snap.price)},
                                   {"changePct", quotes::change_percent(q)},
                                   {"changePctIntraday", intraday(q)},
                                   {"volume", format::whole(q.snap.volume)},
                                   {"assetType", "STOCK"}});
  }
  return answer;
}

Json crypto(MarketService& market, std::size_t limit, Seconds now) {
  Json answer = base("crypto", now);
  auto board = market.board(Board::crypto, now);
  std::vector<const Quote*> order;
  for (const Quote& q : *board) order.push_back(&q);
  // Ranks by unrounded circulating supply times price; stable_sort keeps board order among equal
  // caps, which fixes the rank of ties.
  auto cap = [](const Quote* q) { return q->instrument->circulating * q->snap.price; };
  std::stable_sort(order.begin(), order.end(),
                   [&](const Quote* a, const Quote* b) { return cap(a) > cap(b); });
  // Only the first `limit` entries become tiles, and rank is 1-based.
  for (std::size_t i = 0; i < order.size() && i < limit; ++i) {
    const Quote& q = *order[i];
    const Instrument& in = *q.instrument;
    answer["tiles"].push_back(Json{{"symbol", in.base + "USD"},
                                   {"name", in.name},
                                   {"sector", in.category},
                                   {"marketCap", format::whole(in.circulating * format::price(q.snap.price))},
                                   {"price", format::price(q.snap.price)},
                                   {"changePct", quotes::change_percent(q)},
                                   {"changePctIntraday", quotes::change_percent(q)},
                                   {"volume", format::whole(q.snap.volume * q.snap.price)},
                                   {"rank", i + 1},
                                   {"assetType", "CRYPTO"}});
  }
  return answer;
}

}  // namespace vexa::server::market::heatmaps
