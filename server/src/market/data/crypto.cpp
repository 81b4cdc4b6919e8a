/*
 * Serves the crypto endpoints from the market service's crypto board and price engine. Market-wide
 * figures come from total_cap, which sums circulating supply times price over the board and scales
 * the sums up by fixed shares. The fear-and-greed gauge is read from Bitcoin's last month of daily
 * bars, and market_summary and sentiment both combine it with total_cap. Order books and trades
 * are synthetic: sizes, gaps and timestamps are drawn from rng hashes of the symbol and a time
 * bucket, so repeated calls within one bucket return the same numbers.
 */
#include "market/data/crypto.hpp"

#include <algorithm>
#include <cmath>

#include "market/data/format.hpp"
#include "market/data/quotes.hpp"
#include "market/sim/rng.hpp"

namespace vexa::server::market::crypto {
namespace {

// Price step for synthetic book levels: 0.01 from 1000 up, 0.0001 from 1 up, and below 1 a
// relative step of 1e-5 of the price, so a 0.25 coin gets a tick of 0.0000025.
double tick_of(double price) { return price >= 1000 ? 0.01 : price >= 1 ? 0.0001 : price * 1e-5; }

// Each bound is inclusive: 25 is still Extreme Fear, 45 is Fear and 46 is Neutral.
std::string label_of(int value) {
  return value <= 25   ? "Extreme Fear"
         : value <= 45 ? "Fear"
         : value <= 55 ? "Neutral"
         : value <= 75 ? "Greed"
                       : "Extreme Greed";
}

// Any out-pointer may be null and is then left untouched. The previous cap uses the previous
// close, and volume is turned into dollars by multiplying by price. The BTC and ETH caps come back
// unscaled while the total is scaled, so dominance divides one board cap by a whole-market
// estimate.
double total_cap(MarketService& market, Seconds now, double* btc, double* eth, double* volume,
                 double* previous) {
  double total = 0, prev = 0, vol = 0;
  for (const Quote& q : *market.board(Board::crypto, now)) {
    double cap = q.instrument->circulating * q.snap.price;
    total += cap;
    prev += q.instrument->circulating * q.snap.previous_close;
    vol += q.snap.volume * q.snap.price;
    if (q.instrument->symbol == "BTC-USD" && btc) *btc = cap;
    if (q.instrument->symbol == "ETH-USD" && eth) *eth = cap;
  }
  // The hundred largest hold about 94 % of the whole market.
  if (volume) *volume = vol / 0.9;
  // Today's total and the previous total share the 0.94 divisor, so their ratio, and with it the
  // 24h change, is the board's own.
  if (previous) *previous = prev / 0.94;
  return total / 0.94;
}

}  // namespace

// Reads the days from today-31 to today, at most 32 bars, and falls back to a neutral 50 with
// fewer than ten. The week return compares the last close with the close seven bars earlier, and
// the month return compares it with the first bar. Volatility is the root mean square of daily log
// returns about zero. Example: week +5 %, month +10 % and volatility 0.03 give 50 + 9 + 9 - 0 =
// 68, which is Greed.
std::pair<int, std::string> fear_greed(MarketService& market, Seconds now) {
  const Instrument* btc = market.catalogue().find("BTC-USD");
  Day today = day_of(now);
  auto bars = market.engine().daily(market.index(*btc), today - 31, today, now);
  if (bars.size() < 10) return {50, label_of(50)};
  double price = bars.back().close;
  double week = price / bars[bars.size() - 8].close - 1, month = price / bars.front().close - 1;
  double vol = 0;
  for (std::size_t k = 1; k < bars.size(); ++k)
    vol += std::pow(std::log(bars[k].close / bars[k - 1].close), 2);
  vol = std::sqrt(vol / static_cast<double>(bars.size() - 1));
  double score = 50 + 180 * week + 90 * month - 400 * (vol - 0.03);
  int value = static_cast<int>(std::lround(std::clamp(score, 3.0, 97.0)));
  return {value, label_of(value)};
}

// The seed includes now/5, so the book holds still for five seconds and then redraws. Level k sits
// half a spread from mid plus k ticks stretched by a hashed factor, so level 0 is exactly half a
// spread away. Quantities are lognormal around a per-minute share of daily volume and grow 15 %
// per level. Example: BTC at 50000 has a tick of 0.01 and a spread of max(0.01, 1.0) = 1.0, so the
// best bid is 49999.5 and the best ask is 50000.5.
Json order_book(MarketService& market, const Instrument& in, std::size_t depth, Seconds now) {
  Quote q = market.quote(in, now);
  double mid = q.snap.price;
  double tick = tick_of(mid);
  double spread = std::max(tick, mid * (in.symbol == "BTC-USD" ? 0.00002 : 0.0002));
  double avg_size = std::max(1e-6, q.snap.volume / 1440 / 20);
  std::uint64_t key = rng::hash(rng::key(in.symbol), 0x0b, static_cast<std::uint64_t>(now / 5));
  Json bids = Json::array(), asks = Json::array();
  double bid_total = 0, ask_total = 0;
  for (std::size_t k = 0; k < depth; ++k) {
    double gap = spread / 2 + tick * static_cast<double>(k) * (1 + 2 * rng::uniform(rng::hash(key, k, 1)));
    double bid_qty =
        avg_size * std::exp(0.8 * rng::normal(rng::hash(key, k, 2))) * (1 + 0.15 * static_cast<double>(k));
    double ask_qty =
        avg_size * std::exp(0.8 * rng::normal(rng::hash(key, k, 3))) * (1 + 0.15 * static_cast<double>(k));
    bids.push_back({{"price", format::price(mid - gap)}, {"quantity", format::fixed(bid_qty, 6)}});
    asks.push_back({{"price", format::price(mid + gap)}, {"quantity", format::fixed(ask_qty, 6)}});
    bid_total += bid_qty;
    ask_total += ask_qty;
  }
  // Best prices are read back from the formatted levels, so the reported spread is the rounded
  // one. With depth 0 both prices equal mid and the spread is 0.
  double best_bid = bids.empty() ? mid : bids[0]["price"].get<double>();
  double best_ask = asks.empty() ? mid : asks[0]["price"].get<double>();
  return Json{{"symbol", in.symbol},
              {"bids", bids},
              {"asks", asks},
              {"spread", format::price(best_ask - best_bid)},
              {"spreadPercent", format::fixed((best_ask - best_bid) / mid * 100, 5)},
              {"midPrice", format::price(mid)},
              {"bidTotal", format::fixed(bid_total, 6)},
              {"askTotal", format::fixed(ask_total, 6)},
              {"timestamp", market.now_ms()}};
}

// Walks back from the service's millisecond clock. Each trade's seed holds the current second and
// the trade's position, so the tape redraws every second. Sizes are lognormal around the average
// daily volume divided by 1440 and by 40.
Json trades(MarketService& market, const Instrument& in, std::size_t limit, Seconds now) {
  std::size_t i = market.index(in);
  Json out = Json::array();
  double price = market.engine().price_at(i, now);
  double avg_size = std::max(1e-6, market.engine().average_volume(i) / 1440 / 40);
  Millis t = market.now_ms();
  for (std::size_t k = 0; k < limit; ++k) {
    std::uint64_t key = rng::hash(rng::key(in.symbol), 0x7d, static_cast<std::uint64_t>(t / 1000), k);
    // Trades step back in time a few seconds each; their prices are those of their minute.
    Millis at = t - static_cast<Millis>(k) * 2500 - static_cast<Millis>(rng::below(key, 2000));
    // The newest trade prints the live price exactly. Older trades take the engine price at their
    // own second with a normal deviation of scale 0.02 %.
    double p = k == 0
                   ? price
                   : market.engine().price_at(i, at / 1000) * (1 + 0.0002 * rng::normal(rng::hash(key, 1)));
    // Ids are the trade time in tenths of a second, and isBuyerMaker is the low bit of a separate
    // hash.
    out.push_back({{"id", static_cast<long long>(at / 100)},
                   {"price", format::price(p)},
                   {"qty", format::fixed(avg_size * std::exp(rng::normal(rng::hash(key, 2))), 6)},
                   {"time", at},
                   {"isBuyerMaker", (rng::hash(key, 3) & 1) != 0}});
  }
  return out;
}

// Rank is one plus the number of board coins with a strictly larger cap, so coins with equal caps
// share a rank.
Json market_data(MarketService& market, const Instrument& in, Seconds now) {
  std::size_t i = market.index(in);
  Quote q = market.quote(in, now);
  double price = q.snap.price;
  int rank = 1;
  double cap = in.circulating * price;
  for (const Quote& other : *market.board(Board::crypto, now))
    if (other.instrument->circulating * other.snap.price > cap) ++rank;
  Day today = day_of(now);
  // The whole simulated history gives the all-time extremes.
  auto history = market.engine().daily(i, market.engine().model().origin + 1, today, now);
  // Zero marks "not yet seen": any positive high replaces ath, and the first bar always sets atl.
  // With no bars, both dates stay today.
  double ath = 0, atl = 0;
  Day ath_day = today, atl_day = today;
  for (const Bar& b : history) {
    if (b.high > ath) ath = b.high, ath_day = day_of(b.time);
    if (atl == 0 || b.low < atl) atl = b.low, atl_day = day_of(b.time);
  }
  // Percent change against the engine price a given number of seconds back; a past price that is
  // not positive yields 0.
  auto change_since = [&](Seconds back) {
    double then = market.engine().price_at(i, now - back);
    return then > 0 ? (price / then - 1) * 100 : 0.0;
  };
  // A coin without a maximum supply is diluted as if 5 % more than its circulating supply.
  double supply = in.max_supply > 0 ? in.max_supply : in.circulating * 1.05;
  return Json{{"symbol", in.symbol},
              {"name", in.name},
              {"marketCapRank", rank},
              {"marketCap", format::whole(cap)},
              {"fullyDilutedValuation", format::whole(supply * price)},
              {"totalVolume24h", format::whole(q.snap.volume * price)},
              {"circulatingSupply", format::whole(in.circulating)},
              {"totalSupply", format::whole(in.max_supply > 0 ? std::min(in.max_supply, in.circulating * 1.02)
                                                              : in.circulating * 1.05)},
              {"maxSupply", in.max_supply > 0 ? Json(format::whole(in.max_supply)) : Json(nullptr)},
              {"ath",
               {{"price", format::price(ath)},
                {"changePercent", format::fixed((price / ath - 1) * 100, 2)},
                {"date", format::date(ath_day)}}},
              {"atl",
               {{"price", format::price(atl)},
                {"changePercent", format::fixed((price / atl - 1) * 100, 2)},
                {"date", format::date(atl_day)}}},
              {"priceChange24h", format::price(price - market.engine().price_at(i, now - 86400))},
              {"priceChangePercent24h", format::fixed(change_since(86400), 2)},
              {"priceChangePercent7d", format::fixed(change_since(7 * 86400), 2)},
              {"priceChangePercent30d", format::fixed(change_since(30 * 86400), 2)},
              {"category", in.category},
              {"source", quotes::source}};
}

Json market_summary(MarketService& market, Seconds now) {
  double btc = 0, eth = 0, volume = 0, previous = 0;
  double total = total_cap(market, now, &btc, &eth, &volume, &previous);
  auto [index, label] = fear_greed(market, now);
  return Json{{"totalMarketCap", format::whole(total)},
              {"totalVolume24h", format::whole(volume)},
              {"marketCapChange24h", format::fixed((total / previous - 1) * 100, 2)},
              {"btcDominance", format::fixed(btc / total * 100, 2)},
              {"ethDominance", format::fixed(eth / total * 100, 2)},
              {"activeCryptocurrencies", 9840},
              {"fearGreedIndex", index},
              {"fearGreedLabel", label},
              {"asOf", format::iso(now)}};
}

// Only the BTC cap is needed; the null pointers make total_cap skip volume, ETH and the previous
// total.
Json sentiment(MarketService& market, Seconds now) {
  double btc = 0;
  double total = total_cap(market, now, &btc, nullptr, nullptr, nullptr);
  auto [index, label] = fear_greed(market, now);
  return Json{
      {"fearGreedIndex", {{"value", index}, {"valueClassification", label}, {"timestamp", format::iso(now)}}},
      {"label", label},
      {"btcDominance", format::fixed(btc / total * 100, 2)},
      {"totalMarketCap", format::whole(total)},
      {"timestamp", format::iso(now)}};
}

}  // namespace vexa::server::market::crypto
