/*
 * Assembles the market dashboard payloads from quotes of fixed symbol lists and from aggregates
 * over the S&P 500 board. Each helper looks its symbols up in the catalogue and skips any that are
 * absent, so a smaller catalogue shrinks the output instead of failing. prices builds the quick
 * payload. overview starts from prices and adds yields, sector tables, breadth, market status,
 * calendars, politician trades and news from the other data modules, all computed for the same
 * now.
 */
#include "market/data/dashboard.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "market/data/company.hpp"
#include "market/data/events.hpp"
#include "market/data/flow.hpp"
#include "market/data/format.hpp"
#include "market/data/hours.hpp"
#include "market/data/movers.hpp"
#include "market/data/news.hpp"
#include "market/data/quotes.hpp"
#include "market/catalogue/sectors.hpp"

namespace vexa::server::market::dashboard {
namespace {

// Each pair maps an output key to a catalogue symbol, so a key can differ from its lookup symbol,
// as TNX does from ^TNX. A symbol missing from the catalogue leaves no key.
Json snapshots(MarketService& market, Seconds now,
               std::initializer_list<std::pair<const char*, const char*>> keys) {
  Json out = Json::object();
  for (auto [key, symbol] : keys)
    if (const Instrument* in = market.catalogue().find(symbol)) out[key] = quotes::snapshot(market, *in, now);
  return out;
}

Json indices(MarketService& market, Seconds now) {
  return snapshots(market, now, {{"SPY", "SPY"}, {"QQQ", "QQQ"}, {"DIA", "DIA"}, {"IWM", "IWM"}});
}

Json global_indices(MarketService& market, Seconds now) {
  return snapshots(market, now,
                   {{"VIXY", "VIXY"},
                    {"TNX", "^TNX"},
                    {"DXY", "DX-Y.NYB"},
                    {"EFA", "EFA"},
                    {"EWG", "EWG"},
                    {"EWJ", "EWJ"},
                    {"FXI", "FXI"}});
}

// Keyed by ticker; a nlohmann object emits its keys sorted, not in list order.
Json ticker_stocks(MarketService& market, Seconds now) {
  Json out = Json::object();
  for (const char* s :
       {"AAPL", "MSFT", "NVDA", "AMZN", "GOOGL", "META", "TSLA", "AVGO", "NFLX", "JPM", "V", "LLY"})
    if (const Instrument* in = market.catalogue().find(s)) out[s] = quotes::snapshot(market, *in, now);
  return out;
}

// An array, so the listed order is kept; the display name comes from short_name.
Json global_market_indices(MarketService& market, Seconds now) {
  Json out = Json::array();
  for (const char* s : {"^VIX", "^VIX3M", "^TNX", "DX-Y.NYB", "^FTSE", "^GDAXI", "^FCHI", "^STOXX50E",
                        "^IBEX", "^N225", "^HSI", "^GSPC", "^IXIC", "^DJI"}) {
    const Instrument* in = market.catalogue().find(s);
    if (!in) continue;
    Quote q = market.quote(*in, now);
    out.push_back({{"symbol", s},
                   {"name", in->short_name},
                   {"price", format::price(q.snap.price)},
                   {"change", quotes::change(q)},
                   {"changePercent", quotes::change_percent(q)}});
  }
  return out;
}

// Looks up BASE-USD but keys the result as BASE/USD.
Json crypto(MarketService& market, Seconds now) {
  Json out = Json::object();
  for (const char* base : {"BTC", "ETH", "SOL", "XRP", "BNB", "DOGE", "ADA", "AVAX"}) {
    const Instrument* in = market.catalogue().find(std::string(base) + "-USD");
    if (!in) continue;
    Quote q = market.quote(*in, now);
    out[std::string(base) + "/USD"] = {{"symbol", in->symbol},
                                       {"name", in->name},
                                       {"price", format::price(q.snap.price)},
                                       {"todaysChange", quotes::change(q)},
                                       {"todaysChangePerc", quotes::change_percent(q)}};
  }
  return out;
}

// Bid and ask sit half the forex spread on either side of mid: a mid of 1.0850 with a spread of
// 0.0002 gives a bid of 1.0849 and an ask of 1.0851. The key is the bare pair without the =X
// suffix.
Json forex(MarketService& market, Seconds now) {
  Json out = Json::object();
  for (const char* pair : {"EURUSD", "USDJPY", "GBPUSD", "USDCHF", "AUDUSD", "USDCAD", "EURGBP", "EURJPY"}) {
    const Instrument* in = market.catalogue().find(std::string(pair) + "=X");
    if (!in) continue;
    Quote q = market.quote(*in, now);
    double half = quotes::forex_spread(*in, q.snap.price) / 2;
    out[pair] = {{"symbol", in->symbol},
                 {"mid", format::price(q.snap.price)},
                 {"bid", format::price(q.snap.price - half)},
                 {"ask", format::price(q.snap.price + half)},
                 {"previousClose", format::price(q.snap.previous_close)},
                 {"changePercent", quotes::change_percent(q)},
                 {"base_currency", in->base},
                 {"quote_currency", in->quote}};
  }
  return out;
}

// The output symbol is the bare root, GC rather than GC=F.
Json commodities(MarketService& market, Seconds now) {
  Json out = Json::array();
  for (const char* root : {"GC", "SI", "CL", "BZ", "NG", "HG", "PL"}) {
    const Instrument* in = market.catalogue().find(std::string(root) + "=F");
    if (!in) continue;
    Quote q = market.quote(*in, now);
    out.push_back({{"symbol", root},
                   {"name", in->name},
                   {"price", format::price(q.snap.price)},
                   {"change", quotes::change(q)},
                   {"changePercent", quotes::change_percent(q)},
                   {"currency", in->currency},
                   {"unit", in->unit}});
  }
  return out;
}

// Asks movers for five US names and keeps only the gainers and losers lists.
Json top_movers(MarketService& market, Seconds now) {
  Json m = movers::stocks(market, "US", 5, now);
  return Json{{"gainers", m["gainers"]}, {"losers", m["losers"]}};
}

// Equal-weight returns of each sector's S&P 500 members over the longer windows.
Json sector_multi_timeframe(MarketService& market, Seconds now) {
  auto board = market.board(Board::sp500, now);
  Day today = day_of(now);
  // YTD measures from the last day of the previous year, the day before January 1.
  const std::pair<const char*, Day> windows[] = {
      {"1W", today - 7},
      {"1M", add_months(today, -1)},
      {"3M", add_months(today, -3)},
      {"YTD", days_from_civil(civil_from_days(today).year, 1, 1) - 1},
      {"1Y", add_months(today, -12)}};
  // Per-sector return sums, with one slot per window, and a stock count beside them. std::map
  // keeps the sectors in name order for the output.
  std::map<std::string, std::vector<double>> sums;
  std::map<std::string, int> counts;
  for (const Quote& q : *board) {
    std::string sector = performance_sector(q.instrument->sector);
    auto& s = sums[sector];
    // Sizes the slots on a sector's first stock; later calls leave the existing sums as they are.
    s.resize(std::size(windows), 0.0);
    for (std::size_t k = 0; k < std::size(windows); ++k) {
      double then = market.engine().close_of(q.index, windows[k].second);
      // A stock whose close on the window's start is not positive adds 0 but still counts in the
      // divisor.
      s[k] += then > 0 ? (q.snap.price / then - 1) * 100 : 0;
    }
    ++counts[sector];
  }
  Json out = Json::array();
  for (auto& [sector, s] : sums) {
    Json returns = Json::object();
    for (std::size_t k = 0; k < std::size(windows); ++k)
      returns[windows[k].first] = format::fixed(s[k] / counts[sector], 2);
    out.push_back({{"sector", sector}, {"returns", returns}});
  }
  return out;
}

}  // namespace

// The quote price is used as the yield and is rounded to three decimals before the 10Y minus 2Y
// spread is taken. A maturity missing from the catalogue leaves its rate at 0 in the spread.
// Example: a 2Y of 4.250 and a 10Y of 4.100 give a spread of -0.150, reported as inverted.
Json treasury_yields(MarketService& market, Seconds now) {
  Json yields = Json::array();
  double two = 0, ten = 0;
  for (auto [maturity, symbol] :
       {std::pair{"3M", "^IRX"}, {"2Y", "^US2Y"}, {"5Y", "^FVX"}, {"10Y", "^TNX"}, {"30Y", "^TYX"}}) {
    const Instrument* in = market.catalogue().find(symbol);
    if (!in) continue;
    Quote q = market.quote(*in, now);
    double rate = format::fixed(q.snap.price, 3);
    if (std::string_view(maturity) == "2Y") two = rate;
    if (std::string_view(maturity) == "10Y") ten = rate;
    yields.push_back({{"maturity", maturity},
                      {"symbol", symbol},
                      {"rate", rate},
                      {"change", format::fixed(q.snap.price - q.snap.previous_close, 3)}});
  }
  double spread = format::fixed(ten - two, 3);
  return Json{{"yields", yields}, {"spread2Y10Y", spread}, {"isInverted", spread < 0}};
}

// Equal-weight average of the day's change percent per sector. Sectors leave the map in name
// order, and the stable sort on the rounded averages keeps that order among ties.
Json sector_performance(MarketService& market, Seconds now) {
  std::map<std::string, std::pair<double, int>> acc;
  for (const Quote& q : *market.board(Board::sp500, now)) {
    auto& a = acc[performance_sector(q.instrument->sector)];
    a.first += quotes::change_percent(q);
    ++a.second;
  }
  Json out = Json::array();
  for (auto& [sector, a] : acc)
    out.push_back(
        {{"sector", sector}, {"avgChange", format::fixed(a.first / a.second, 2)}, {"stockCount", a.second}});
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return a["avgChange"].get<double>() > b["avgChange"].get<double>();
  });
  return out;
}

// Classifies each stock by the sign of its day change and counts those above their 50- and 200-day
// averages; a stock whose average is not positive never counts as above. The ratio is up/down, or
// up itself when nothing declined, and the signal uses the unrounded ratio. Example: 300 up and
// 150 down give 2.0, which is BULLISH; 200 up and 300 down give 0.667, just under 0.67, which is
// BEARISH.
Json breadth(MarketService& market, Seconds now) {
  int up = 0, down = 0, flat = 0, above50 = 0, above200 = 0;
  double sum = 0;
  auto board = market.board(Board::sp500, now);
  for (const Quote& q : *board) {
    double p = quotes::change_percent(q);
    (p > 0 ? up : p < 0 ? down : flat) += 1;
    sum += p;
    YearStats year = market.year_stats(*q.instrument, now, nullptr, false);
    above50 += year.sma50 > 0 && q.snap.price > year.sma50;
    above200 += year.sma200 > 0 && q.snap.price > year.sma200;
  }
  // An empty board yields zero averages and shares instead of dividing by zero.
  int total = static_cast<int>(board->size());
  double ratio = down > 0 ? static_cast<double>(up) / down : static_cast<double>(up);
  return Json{{"advancers", up},
              {"decliners", down},
              {"unchanged", flat},
              {"total", total},
              {"advanceDeclineRatio", format::fixed(ratio, 2)},
              {"marketAvgChange", format::fixed(total ? sum / total : 0, 2)},
              {"percentAbove50dma", format::fixed(total ? 100.0 * above50 / total : 0, 1)},
              {"percentAbove200dma", format::fixed(total ? 100.0 * above200 / total : 0, 1)},
              {"signal", ratio > 1.5    ? "BULLISH"
                         : ratio < 0.67 ? "BEARISH"
                                        : "NEUTRAL"}};
}

// The lighter payload of quotes and movers, stamped with the service's millisecond clock.
Json prices(MarketService& market, Seconds now) {
  return Json{{"indices", indices(market, now)},
              {"globalIndices", global_indices(market, now)},
              {"crypto", crypto(market, now)},
              {"forex", forex(market, now)},
              {"commodities", commodities(market, now)},
              {"movers", top_movers(market, now)},
              {"tickerStocks", ticker_stocks(market, now)},
              {"timestamp", market.now_ms()}};
}

// Adds the heavier sections on top of prices. lang reaches only the economic calendar and the
// news, and simulated is always true.
Json overview(MarketService& market, Seconds now, text::Lang lang) {
  Json j = prices(market, now);
  j["globalMarketIndices"] = global_market_indices(market, now);
  j["treasuryYields"] = treasury_yields(market, now);
  j["sectorPerformance"] = sector_performance(market, now);
  j["sectorMultiTimeframe"] = sector_multi_timeframe(market, now);
  j["marketBreadth"] = breadth(market, now);
  j["marketStatus"] = hours::dashboard_status(market, now);
  j["earningsCalendar"] = company::earnings_calendar(market, now);
  j["economicCalendar"] = events::economic_calendar(market, now, lang);
  j["politicianTrades"] = flow::politician_trades(market, nullptr, 40, now);
  j["news"] = news::latest(market, now, lang, 30);
  j["simulated"] = true;
  return j;
}

}  // namespace vexa::server::market::dashboard
