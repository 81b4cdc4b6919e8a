/*
 * Turns a MarketService quote into the JSON record each asset class's endpoints return. The
 * classes are stocks (also used for indices and funds), snapshots, crypto, forex pairs and
 * commodities. Every record takes a fresh quote at now and shares change and change_percent, which
 * are computed from rounded prices, and market_state. stock, crypto, forex and commodity echo the
 * symbol as asked, while snapshot uses the catalogue symbol. Snapshots and crypto records also
 * carry a running bar built from the snapshot and the previous session's bar from previous_bar.
 */
#include "market/data/quotes.hpp"

#include <cmath>

#include "market/data/format.hpp"

namespace vexa::server::market::quotes {
namespace {

// The bar time is written only when with_time is set; the crypto record omits it.
Json bar_record(const Bar& b, bool with_time) {
  Json j{{"o", format::price(b.open)},
         {"h", format::price(b.high)},
         {"l", format::price(b.low)},
         {"c", format::price(b.close)},
         {"v", format::whole(b.volume)}};
  if (with_time) j["t"] = format::iso(b.time);
  return j;
}

// Today's bar so far, stamped at the start of the day, with the current price standing in as the
// close.
Bar running_bar(const Quote& q, Seconds day_start) {
  return {day_start, q.snap.open, q.snap.high, q.snap.low, q.snap.price, q.snap.volume};
}

double rounded_change(const Quote& q) { return change(q); }
double rounded_percent(const Quote& q) { return change_percent(q); }

}  // namespace

// Both prices are rounded before subtracting, so the change always equals the difference of the
// printed price and previous close; the result is rounded again.
double change(const Quote& q) {
  return format::price(format::price(q.snap.price) - format::price(q.snap.previous_close));
}

// A zero previous close yields 0 instead of dividing; otherwise the percentage is computed from
// the rounded prices.
double change_percent(const Quote& q) {
  double prev = format::price(q.snap.previous_close);
  return prev != 0 ? format::percent((format::price(q.snap.price) - prev) / prev * 100.0) : 0.0;
}

// The closed phase, and any value not named here, falls through to "CLOSED".
std::string_view market_state(const Snapshot& snap) {
  switch (snap.phase) {
    case Phase::open:
      return "REGULAR";
    case Phase::pre:
      return "PRE";
    case Phase::after:
      return "POST";
    case Phase::closed:
      break;
  }
  return "CLOSED";
}

// The previous session comes from the instrument's own trading schedule, and its bar is requested
// as a one-day range. If the engine returns nothing, the function builds a flat bar at the
// previous close with zero volume.
Bar previous_bar(MarketService& market, const Instrument& in, const Snapshot& snap, Seconds now) {
  const Schedule& sch = market.schedule(in);
  Day prev = sch.previous_trading_day(snap.day);
  auto bars = market.engine().daily(market.index(in), prev, prev, now);
  if (bars.empty())
    return {start_of(prev),      snap.previous_close, snap.previous_close,
            snap.previous_close, snap.previous_close, 0};
  return bars.back();
}

Json stock(MarketService& market, const Instrument& in, std::string_view asked, Seconds now) {
  Quote q = market.quote(in, now);
  YearStats year = market.year_stats(in, now, &q.snap);
  Json j{{"symbol", std::string(asked)},
         {"name", in.name},
         {"price", format::price(q.snap.price)},
         {"change", rounded_change(q)},
         {"changePercent", rounded_percent(q)},
         {"volume", format::whole(q.snap.volume)},
         {"open", format::price(q.snap.open)},
         {"high", format::price(q.snap.high)},
         {"low", format::price(q.snap.low)},
         {"previousClose", format::price(q.snap.previous_close)},
         {"timestamp", market.now_ms()},
         {"currency", in.currency},
         {"source", source},
         {"exchange", in.exchange},
         {"assetType", "STOCK"},
         {"marketState", market_state(q.snap)},
         {"extendedHours", q.snap.extended},
         {"week52High", format::price(year.high52)},
         {"week52Low", format::price(year.low52)},
         {"avgVolume", format::whole(year.avg_volume30)}};
  // Market cap is included only when a share count is known.
  if (in.shares > 0) j["marketCap"] = format::whole(in.shares * q.snap.price);
  return j;
}

// Unlike the other records, this one reports the catalogue symbol and the short name, not the
// asked symbol.
Json snapshot(MarketService& market, const Instrument& in, Seconds now) {
  Quote q = market.quote(in, now);
  YearStats year = market.year_stats(in, now, &q.snap);
  Bar prev = previous_bar(market, in, q.snap, now);
  return Json{{"symbol", in.symbol},
              {"name", in.short_name},
              {"latestTrade", {{"p", format::price(q.snap.price)}, {"t", format::iso(q.snap.updated)}}},
              {"dailyBar", bar_record(running_bar(q, start_of(q.snap.day)), true)},
              {"prevDailyBar", bar_record(prev, true)},
              {"week52High", format::price(year.high52)},
              {"week52Low", format::price(year.low52)},
              {"avgVolume", format::whole(year.avg_volume30)},
              {"currency", in.currency},
              {"exchange", in.exchange},
              {"marketState", market_state(q.snap)}};
}

Json crypto(MarketService& market, const Instrument& in, std::string_view asked, Seconds now) {
  Quote q = market.quote(in, now);
  Bar prev = previous_bar(market, in, q.snap, now);
  // The same rounded percentage appears under both todaysChangePerc and dailyChange.
  double perc = rounded_percent(q);
  return Json{{"symbol", std::string(asked)},
              {"pair", in.base + "/USD"},
              {"name", in.name},
              {"price", format::price(q.snap.price)},
              {"todaysChange", rounded_change(q)},
              {"todaysChangePerc", perc},
              {"dailyChange", perc},
              {"dailyBar", bar_record(running_bar(q, start_of(q.snap.day)), false)},
              {"prevDailyBar", bar_record(prev, false)},
              {"marketCap", format::whole(in.circulating * q.snap.price)},
              {"currency", "USD"},
              {"source", source},
              {"timestamp", market.now_ms()}};
}

// A pip is 0.01 for the listed quote currencies, or for any pair whose mid price is above 50, and
// 0.0001 otherwise. Majors are 0.6 pip wide, minors 1.6, and every other pair 12. For example, a
// major at 1.08 gets a spread of 0.00006, so bid and ask sit 0.00003 either side of the mid. A
// major quoted in JPY at 150 gets 0.006.
double forex_spread(const Instrument& pair, double mid) {
  double pip = pair.quote == "JPY" || pair.quote == "KRW" || pair.quote == "INR" || pair.quote == "ARS"
                   ? 0.01
                   : 0.0001;
  if (mid > 50 && pip < 0.01) pip = 0.01;  // high-priced exotics are quoted to two decimals
  double pips = pair.category == "major" ? 0.6 : pair.category == "minor" ? 1.6 : 12.0;
  return pips * pip;
}

Json forex(MarketService& market, const Instrument& in, std::string_view asked, Seconds now) {
  Quote q = market.quote(in, now);
  double mid = q.snap.price;
  double half = forex_spread(in, mid) / 2;
  return Json{{"symbol", std::string(asked)},
              {"pair", in.base + in.quote},
              {"name", in.name},
              {"mid", format::price(mid)},
              {"bid", format::price(mid - half)},
              {"ask", format::price(mid + half)},
              {"base_currency", in.base},
              {"quote_currency", in.quote},
              {"time", market.now_ms()},
              {"open", format::price(q.snap.open)},
              {"high", format::price(q.snap.high)},
              {"low", format::price(q.snap.low)},
              {"previousClose", format::price(q.snap.previous_close)},
              {"change", rounded_change(q)},
              {"changePercent", rounded_percent(q)},
              {"volume", 0},
              {"marketState", market_state(q.snap)},
              {"source", source}};
}

// The exchange field comes from the venue, and the date from the service clock in milliseconds.
Json commodity(MarketService& market, const Instrument& in, std::string_view asked, Seconds now) {
  Quote q = market.quote(in, now);
  return Json{{"symbol", std::string(asked)},
              {"name", in.name},
              {"price", format::price(q.snap.price)},
              {"change", rounded_change(q)},
              {"changePercent", rounded_percent(q)},
              {"open", format::price(q.snap.open)},
              {"high", format::price(q.snap.high)},
              {"low", format::price(q.snap.low)},
              {"previousClose", format::price(q.snap.previous_close)},
              {"volume", format::whole(q.snap.volume)},
              {"date", format::iso_ms(market.now_ms())},
              {"currency", in.currency},
              {"unit", in.unit},
              {"category", in.category},
              {"exchange", in.venue},
              {"marketState", market_state(q.snap)},
              {"source", source}};
}

}  // namespace vexa::server::market::quotes
