/*
 * Builds the movers lists from the quotes of the current minute. The market lists (stocks, crypto,
 * forex) rank a board by percent change and split it into gainers and losers with split. The
 * widget views (pre-market, unusual volume, 52-week extremes) filter all_stocks by exchange and
 * sector, rank by their own figure and stop at the filter's limit. row gives the shared record,
 * which each view extends with its own fields before rows_answer wraps it with a count.
 */
#include "market/data/movers.hpp"

#include <algorithm>
#include <cmath>

#include "market/data/format.hpp"
#include "market/data/hours.hpp"
#include "market/data/quotes.hpp"
#include "market/catalogue/sectors.hpp"

namespace vexa::server::market::movers {
namespace {

// CBOE counts as US here. So the "US" code and the pre-market and unusual-volume views with no
// exchange filter include CBOE listings as well as NYSE and NASDAQ.
bool is_us(const Instrument& in) {
  return in.exchange == "NYSE" || in.exchange == "NASDAQ" || in.exchange == "CBOE";
}

// Maps widget names to listing exchanges: IBEX to BME, DAX to XETRA, EURONEXT to EPA or AEX. OTHER
// is every exchange outside those six. An unrecognised name matches nothing, so the view comes
// back empty.
bool in_widget_exchange(const Instrument& in, const std::string& ex) {
  if (ex.empty()) return true;
  if (ex == "NYSE") return in.exchange == "NYSE";
  if (ex == "NASDAQ") return in.exchange == "NASDAQ";
  if (ex == "IBEX") return in.exchange == "BME";
  if (ex == "DAX") return in.exchange == "XETRA";
  if (ex == "EURONEXT") return in.exchange == "EPA" || in.exchange == "AEX";
  if (ex == "OTHER")
    return in.exchange != "NYSE" && in.exchange != "NASDAQ" && in.exchange != "BME" &&
           in.exchange != "XETRA" && in.exchange != "EPA" && in.exchange != "AEX";
  return false;
}

bool sector_matches(const Instrument& in, const std::string& sector) {
  // Compares against the sector name the rows print, not the raw one. A filter of "tech" keeps any
  // row whose printed sector contains "tech" in any case, and an empty filter keeps all rows.
  return sector.empty() || to_lower(movers_sector(in.sector)).find(to_lower(sector)) != std::string::npos;
}

// Every stock quote of this minute: the S&P 500 and the regional lists (with US-listed ADRs).
std::vector<Quote> all_stocks(MarketService& market, Seconds now) {
  auto sp = market.board(Board::sp500, now);
  auto regional = market.board(Board::regional, now);
  // The S&P 500 quotes come first and the regional ones after, so the stable sorts below keep that
  // order among equal figures.
  std::vector<Quote> out(sp->begin(), sp->end());
  out.insert(out.end(), regional->begin(), regional->end());
  return out;
}

Json row(const Quote& q) {
  const Instrument& in = *q.instrument;
  // Prices go through format::price, the same form the quote endpoints print, so a mover row and a
  // quote agree.
  return Json{{"symbol", in.symbol},
              {"name", in.short_name},
              {"price", format::price(q.snap.price)},
              {"change", quotes::change(q)},
              {"percent_change", quotes::change_percent(q)},
              {"volume", format::whole(q.snap.volume)},
              {"currency", in.currency},
              {"sector", movers_sector(in.sector)},
              {"exchange", in.exchange}};
}

// Sorts pointers by percent change, highest first; the sort is stable, so ties keep board order.
// Gainers are taken from the top while the change is positive, losers from the bottom while it is
// negative, and an unchanged quote lands in neither. With changes +2, 0, -1, -3 and top 2, gainers
// are [+2] and losers are [-3, -1].
Json split(const std::vector<Quote>& quotes, std::size_t top, const std::string& exchange, Seconds now) {
  std::vector<const Quote*> order;
  for (const auto& q : quotes) order.push_back(&q);
  std::stable_sort(order.begin(), order.end(), [](const Quote* a, const Quote* b) {
    return quotes::change_percent(*a) > quotes::change_percent(*b);
  });
  Json gainers = Json::array(), losers = Json::array();
  for (const Quote* q : order) {
    // Because the order is sorted, the first non-positive change ends the gainers, and so does a
    // top of 0.
    if (gainers.size() >= top || quotes::change_percent(*q) <= 0) break;
    gainers.push_back(row(*q));
  }
  // Walking from the back yields the largest drop first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (losers.size() >= top || quotes::change_percent(**it) >= 0) break;
    losers.push_back(row(**it));
  }
  return Json{{"gainers", gainers}, {"losers", losers}, {"exchange", exchange}, {"asOf", format::iso(now)}};
}

// The exchanges an Explorer code stands for: "US" for the US venues, else an exchange code or suffix.
bool on_exchange(const Catalogue& cat, const Instrument& in, const std::string& code) {
  if (code == "US") return is_us(in);
  // A code matches the listing exchange itself, or any suffix of that exchange with a leading dot,
  // so "PA" matches an exchange whose suffixes include ".PA". An exchange missing from the
  // catalogue matches only by its own code.
  if (in.exchange == code) return true;
  const Exchange* x = cat.exchange(in.exchange);
  if (!x) return false;
  for (const auto& suffix : x->suffixes)
    if (suffix == "." + code) return true;
  return false;
}

Json rows_answer(Json rows) {
  // The count is read before rows is moved into the answer.
  std::size_t n = rows.size();
  return Json{{"data", std::move(rows)}, {"count", n}};
}

}  // namespace

Json stocks(MarketService& market, std::string exchange, std::size_t top, Seconds now) {
  // Uppercased so "mc" behaves like "MC"; an empty code falls back to the US venues.
  exchange = to_upper(exchange);
  if (exchange.empty()) exchange = "US";
  std::vector<Quote> picked;
  for (const auto& q : all_stocks(market, now))
    if (on_exchange(market.catalogue(), *q.instrument, exchange)) picked.push_back(q);
  return split(picked, top, exchange, now);
}

Json crypto(MarketService& market, std::size_t top, Seconds now) {
  std::vector<Quote> picked;
  for (const auto& q : *market.board(Board::crypto, now))
    if (q.instrument->peg.empty()) picked.push_back(q);
  return split(picked, top, "CRYPTO", now);
}

Json forex(MarketService& market, std::size_t top, Seconds now) {
  auto board = market.board(Board::forex, now);
  return split(*board, top, "FOREX", now);
}

// Rows appear only while the NYSE schedule is in its pre phase and the exchange filter is empty,
// NYSE or NASDAQ. Otherwise data is empty and the window flags say which condition failed.
Json premarket(MarketService& market, const Filter& filter, bool up, double min_percent, Seconds now) {
  const std::string& ex = filter.exchange;
  bool unsupported = !ex.empty() && ex != "NYSE" && ex != "NASDAQ";
  PhaseInfo phase = Schedule(*market.catalogue().exchange("NYSE")).phase(now);
  bool available = phase.phase == Phase::pre;
  Json rows = Json::array();
  if (available && !unsupported) {
    std::vector<Quote> picked;
    for (const auto& q : all_stocks(market, now)) {
      const Instrument& in = *q.instrument;
      if (!is_us(in) || !in_widget_exchange(in, ex) || !sector_matches(in, filter.sector)) continue;
      double p = quotes::change_percent(q);
      // With min_percent 2, a +2.5 % stock is an up candidate and a -2.5 % stock a down candidate,
      // while -1.9 % is neither.
      if (up ? p >= min_percent : p <= -min_percent) picked.push_back(q);
    }
    // Up sorts descending and down ascending, so each list starts with its largest move.
    std::stable_sort(picked.begin(), picked.end(), [up](const Quote& a, const Quote& b) {
      return up ? quotes::change_percent(a) > quotes::change_percent(b)
                : quotes::change_percent(a) < quotes::change_percent(b);
    });
    for (const auto& q : picked) {
      if (rows.size() >= filter.limit) break;
      Json r = row(q);
      // The row's volume is replaced by the snapshot's extended_volume instead of the regular one.
      r["volume"] = format::whole(q.snap.extended_volume);
      r["session"] = "premarket";
      rows.push_back(std::move(r));
    }
  }
  Json answer = rows_answer(std::move(rows));
  answer["direction"] = up ? "up" : "down";
  // opens_at and closes_at are fixed texts, not read from the schedule.
  answer["window"] = {{"unsupported_exchange", unsupported},
                      {"available_now", available},
                      {"server_et", hours::new_york_time(market, now)},
                      {"opens_at", "04:00 ET"},
                      {"closes_at", "09:30 ET"}};
  return answer;
}

Json unusual_volume(MarketService& market, const Filter& filter, double multiplier, Seconds now) {
  const std::string& ex = filter.exchange;
  // "All" means the US market; the other choices answer while their own exchanges trade.
  bool available = false;
  std::vector<std::pair<double, Quote>> picked;
  for (const auto& q : all_stocks(market, now)) {
    const Instrument& in = *q.instrument;
    // An empty exchange filter means the US venues only; the other choices use the widget mapping.
    if (ex.empty() ? !is_us(in) : !in_widget_exchange(in, ex)) continue;
    const Schedule& sch = market.schedule(in);
    // available turns true as soon as one candidate stock is in its open phase with the regular
    // session started. This happens before the sector test, so a sector with no matches still
    // reports the window as open.
    if (sch.phase(now).phase != Phase::open || !q.snap.regular_started) continue;
    available = true;
    if (!sector_matches(in, filter.sector)) continue;
    DaySchedule ds = sch.day(q.snap.day);
    // elapsed is the fraction of the session gone. The divisor is at least 60 s, so a day whose
    // close does not follow its open cannot divide by zero.
    double elapsed =
        static_cast<double>(now - ds.open) / static_cast<double>(std::max<Seconds>(ds.close - ds.open, 60));
    YearStats year = market.year_stats(in, now, nullptr, false);
    if (year.avg_volume20 <= 0) continue;
    // The 20-day average is scaled by elapsed, clamped to 0.05..1 so the first minutes do not
    // inflate the ratio. In a 23400 s session one hour in, elapsed is about 0.154, and 300000
    // shares against a 1000000 average give a ratio of about 1.95.
    double ratio = q.snap.volume / (year.avg_volume20 * std::clamp(elapsed, 0.05, 1.0));
    if (ratio >= multiplier) picked.emplace_back(ratio, q);
  }
  std::stable_sort(picked.begin(), picked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  Json rows = Json::array();
  for (const auto& [ratio, q] : picked) {
    if (rows.size() >= filter.limit) break;
    Json r = row(q);
    r["vol_ratio"] = format::fixed(ratio, 2);
    // year_stats is read again for each shown row to print the average.
    r["avg_volume"] = format::whole(market.year_stats(*q.instrument, now, nullptr, false).avg_volume20);
    r["session"] = "regular";
    rows.push_back(std::move(r));
  }
  Json answer = rows_answer(std::move(rows));
  answer["multiplier"] = multiplier;
  answer["available_now"] = available;
  answer["server_et"] = hours::new_york_time(market, now);
  return answer;
}

Json extremes(MarketService& market, const Filter& filter, bool highs, Seconds now) {
  std::vector<std::pair<double, Quote>> picked;
  for (const auto& q : all_stocks(market, now)) {
    const Instrument& in = *q.instrument;
    if (!in_widget_exchange(in, filter.exchange) || !sector_matches(in, filter.sector)) continue;
    YearStats year = market.year_stats(in, now, &q.snap);
    double price = format::price(q.snap.price);
    // Both prices go through format::price, so the distance matches the printed figures.
    double extreme = format::price(highs ? year.high52 : year.low52);
    // A missing or zero extreme is skipped, which also keeps the division defined.
    if (extreme <= 0) continue;
    double distance = (price - extreme) / extreme * 100.0;
    // Keeps highs within 3 % below the high or above it, and lows within 3 % above the low or
    // below it. Price 97 against a high of 100 gives -3.00 and is kept, while 96.9 gives -3.10 and
    // is dropped.
    if (highs ? distance >= -3.0 : distance <= 3.0) picked.emplace_back(distance, q);
  }
  std::stable_sort(picked.begin(), picked.end(),
                   [](const auto& a, const auto& b) { return std::abs(a.first) < std::abs(b.first); });
  Json rows = Json::array();
  for (const auto& [distance, q] : picked) {
    if (rows.size() >= filter.limit) break;
    YearStats year = market.year_stats(*q.instrument, now, &q.snap);
    Json r = row(q);
    r["distance_pct"] = format::fixed(distance, 2);
    r["week52High"] = format::price(year.high52);
    r["week52Low"] = format::price(year.low52);
    rows.push_back(std::move(r));
  }
  Json answer = rows_answer(std::move(rows));
  answer["type"] = highs ? "highs" : "lows";
  // lookback_days is a fixed label, not read from year_stats.
  answer["lookback_days"] = 252;
  return answer;
}

}  // namespace vexa::server::market::movers
