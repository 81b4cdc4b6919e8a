// Quotes, bars, search, configuration and trading hours.
#include "market/data/quotes.hpp"

#include "market/catalogue/search.hpp"
#include "market/data/bars.hpp"
#include "market/data/format.hpp"
#include "market/data/hours.hpp"
#include "market/routes/parts.hpp"
#include "market/routes/support.hpp"

namespace vexa::server::market::routes {
namespace {

// A keyed answer for a comma-separated list of symbols; symbols the catalogue does not know are left out.
template <typename Build>
http::Response keyed(http::Request& request, MarketService& market, std::string_view parameter,
                     AssetClass asset_class, Build build) {
  // A missing or empty list gives the missing-parameter answer. The clock is read once, so every
  // entry describes the same instant. Keys are the symbols as written, so an unknown symbol is
  // silently absent and the body can be an empty object.
  std::string symbols = query(request, parameter);
  if (symbols.empty()) return missing(request, parameter);
  Seconds now = market.now();
  Json body = Json::object();
  for (const auto& symbol : list(symbols)) {
    // A repeated symbol keeps its first entry and is not looked up again.
    if (body.contains(symbol)) continue;
    const Instrument* in = lookup(market, symbol, asset_class);
    if (in) body[symbol] = build(*in, symbol, now);
  }
  return ok(body);
}

// The window is checked before anything is fetched. Both failures give a 400 with the English
// error text and a fixed Spanish message. The wrapped form echoes the parameter exactly as asked
// under its own key, next to the catalogue symbol and currency.
http::Response bars_answer(http::Request& request, MarketService& market, const Instrument& in,
                           int resolution, util::Result<bars::Window> window, bool wrapped,
                           std::string_view key, std::string_view asked) {
  if (!window) return bad_request(request, window.error().message, "Ventana de fechas no válida");
  Seconds now = market.now();
  auto result = bars::fetch(market, in, resolution, window.value(), now);
  if (!result)
    return bad_request(request, result.error().message, "Demasiadas barras: elige una ventana menor");
  if (!wrapped) return ok(bars::list(result.value(), false));
  return ok(Json{{std::string(key), std::string(asked)},
                 {"symbol", in.symbol},
                 {"data", bars::list(result.value(), true)},
                 {"currency", in.currency}});
}

// An absent parameter gives the fallback. A present but unreadable one gives nullopt, which every
// caller turns into a 400.
std::optional<int> resolution_of(const http::Request& request, std::string_view name, int fallback) {
  std::string text = query(request, name);
  if (text.empty()) return fallback;
  return bars::parse_resolution(text);
}

Json market_config(MarketService& market) {
  // Only the three listed regions have keys, so regional members from any other region are
  // dropped.
  Json regional = {{"EU", Json::array()}, {"ASIA", Json::array()}, {"LATAM", Json::array()}};
  for (const Instrument* in : market.members(Board::regional))
    if (regional.contains(in->region))
      regional[in->region].push_back(
          {{"symbol", in->symbol}, {"name", in->name}, {"shortName", in->short_name}});
  Json exchanges = Json::array();
  for (const auto& x : market.catalogue().exchanges()) {
    // Exchanges in the "GLOBAL" region are left out of the list.
    if (x.region == "GLOBAL") continue;
    exchanges.push_back({{"code", x.code},
                         {"label", x.label},
                         {"shortLabel", x.short_label},
                         {"region", x.region},
                         {"mic", x.mic},
                         {"timezone", x.tz.name},
                         {"suffixes", x.suffixes}});
  }
  Json currencies = Json::array();
  for (const auto& c : market.catalogue().currencies())
    currencies.push_back({{"code", c.code}, {"name", c.name}});
  // The market list, default tickers and source labels are fixed here, not read from the
  // catalogue; every region reports "simulated".
  return Json{{"markets", {"US", "EU", "ASIA", "LATAM"}},
              {"defaultTickers",
               {{"US", {"AAPL", "MSFT", "NVDA", "TSLA", "AMZN", "GOOGL", "META", "NFLX"}},
                {"EU", {"SAP.XETRA", "ASML.AS", "MC.PA", "SHEL.LSE", "IBE.MC", "NESN.SW"}},
                {"ASIA", {"0700.HK", "9988.HK", "005930.KO", "BHP.AU"}},
                {"LATAM", {"PETR4.SA", "VALE", "WALMEX.MX"}}}},
              {"regionalStocks", regional},
              {"exchanges", exchanges},
              {"currencies", currencies},
              {"realTimeSources",
               {{"US", "simulated"},
                {"EU", "simulated"},
                {"ASIA", "simulated"},
                {"LATAM", "simulated"},
                {"CRYPTO", "simulated"},
                {"FOREX", "simulated"},
                {"COMMODITY", "simulated"}}},
              {"simulated", true}};
}

}  // namespace

void add_quote_routes(api::RouteTable& routes, MarketService& market) {
  routes.add(api::Access::signed_in, "GET", "/stocks/quote/{symbol}", [&market](http::Request& request) {
    std::string symbol = request.param("symbol").value_or("");
    const Instrument* in = lookup(market, symbol, AssetClass::stock);
    if (!in) return unknown_symbol(request, symbol);
    // The requested spelling is passed along with the instrument, so the quote can echo it.
    return ok(quotes::stock(market, *in, symbol, market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/crypto/prices", [&market](http::Request& request) {
    return keyed(request, market, "symbols", AssetClass::crypto,
                 [&market](const Instrument& in, const std::string& s, Seconds now) {
                   return quotes::crypto(market, in, s, now);
                 });
  });
  routes.add(api::Access::signed_in, "GET", "/forex/quotes", [&market](http::Request& request) {
    return keyed(request, market, "pairs", AssetClass::forex,
                 [&market](const Instrument& in, const std::string& s, Seconds now) {
                   return quotes::forex(market, in, s, now);
                 });
  });
  routes.add(api::Access::signed_in, "GET", "/commodities/quotes", [&market](http::Request& request) {
    return keyed(request, market, "symbols", AssetClass::commodity,
                 [&market](const Instrument& in, const std::string& s, Seconds now) {
                   return quotes::commodity(market, in, s, now);
                 });
  });
  routes.add(api::Access::signed_in, "GET", "/stocks/snapshots/alpaca", [&market](http::Request& request) {
    return keyed(request, market, "symbols", AssetClass::stock,
                 [&market](const Instrument& in, const std::string&, Seconds now) {
                   // Snapshots ignore the requested spelling and are built from the instrument
                   // alone.
                   return quotes::snapshot(market, in, now);
                 });
  });

  routes.add(api::Access::signed_in, "GET", "/stocks/bars", [&market](http::Request& request) {
    std::string symbol = query(request, "symbol");
    if (symbol.empty()) return missing(request, "symbol");
    const Instrument* in = lookup(market, symbol, AssetClass::stock);
    if (!in) return unknown_symbol(request, symbol);
    auto resolution = resolution_of(request, "timeframe", bars::daily);
    if (!resolution)
      return bad_request(request, "timeframe must be 1Min, 5Min, 15Min, 1Hour or 1Day",
                         "timeframe debe ser 1Min, 5Min, 15Min, 1Hour o 1Day");
    check_times(request, {"start", "end"});
    std::string range = query(request, "range");
    // A range takes priority over start/end. With neither, the window defaults to "1M". Example:
    // range=3M with a start date uses the range; a start date without a range uses the date
    // window.
    auto window = !range.empty() || query(request, "start").empty()
                      ? bars::range_window(market, *in, range.empty() ? "1M" : range, market.now())
                      : bars::date_window(query(request, "start"), query(request, "end"), market.now());
    return bars_answer(request, market, *in, *resolution, window, false, "symbol", symbol);
  });
  routes.add(api::Access::signed_in, "GET", "/crypto/bars", [&market](http::Request& request) {
    std::string symbol = query(request, "symbol");
    if (symbol.empty()) return missing(request, "symbol");
    const Instrument* in = lookup(market, symbol, AssetClass::crypto);
    if (!in) return unknown_symbol(request, symbol);
    auto resolution = resolution_of(request, "timeframe", bars::daily);
    if (!resolution)
      return bad_request(request, "timeframe must be 1Min, 5Min, 15Min, 1Hour or 1Day",
                         "timeframe debe ser 1Min, 5Min, 15Min, 1Hour o 1Day");
    check_times(request, {"start", "end"});
    // Crypto bars accept only explicit dates and never a named range.
    auto window = bars::date_window(query(request, "start"), query(request, "end"), market.now());
    return bars_answer(request, market, *in, *resolution, window, false, "symbol", symbol);
  });
  // Builds a handler for the wrapped time-series shape. The query key names both the symbol
  // parameter and the echoed field, and the parameters are interval, start_date and end_date.
  auto timeseries = [&market](std::string_view key, AssetClass asset_class) {
    return [&market, key = std::string(key), asset_class](http::Request& request) {
      std::string symbol = query(request, key);
      if (symbol.empty()) return missing(request, key);
      const Instrument* in = lookup(market, symbol, asset_class);
      if (!in) return unknown_symbol(request, symbol);
      auto resolution = resolution_of(request, "interval", bars::daily);
      if (!resolution)
        return bad_request(request, "interval must be minute, hourly or daily",
                           "interval debe ser minute, hourly o daily");
      check_times(request, {"start_date", "end_date"});
      auto window = bars::date_window(query(request, "start_date"), query(request, "end_date"), market.now());
      return bars_answer(request, market, *in, *resolution, window, true, key, symbol);
    };
  };
  routes.add(api::Access::signed_in, "GET", "/forex/timeseries", timeseries("pair", AssetClass::forex));
  routes.add(api::Access::signed_in, "GET", "/commodities/timeseries",
             timeseries("symbol", AssetClass::commodity));

  routes.add(api::Access::signed_in, "GET", "/assets/search", [&market](http::Request& request) {
    std::string q = query(request, "q");
    // `limit` is read before the type is checked, and it caps how many matches the search returns.
    long limit = whole(request, "limit", 20, 1, 50);
    std::optional<AssetClass> asset_class;
    // An empty type or "all" searches every class; any other type that does not parse is a 400.
    if (std::string type = query(request, "type"); !type.empty() && type != "all") {
      asset_class = parse_class(type);
      if (!asset_class)
        return bad_request(request, "type must be stock, crypto, forex or commodity",
                           "type debe ser stock, crypto, forex o commodity");
    }
    Json results = Json::array();
    for (const Instrument* in :
         search_instruments(market.catalogue(), q, asset_class, static_cast<std::size_t>(limit))) {
      Json r{{"symbol", in->symbol},
             {"name", in->name},
             {"type", class_name(in->asset_class)},
             {"exchange", in->kind == Kind::commodity ? in->venue : in->exchange},
             {"currency", in->currency},
             {"region", in->region}};
      // Forex entries add their quote currency, and a sector appears only when it is non-empty.
      if (in->kind == Kind::forex) r["quoteCurrency"] = in->quote;
      if (!in->sector.empty()) r["sector"] = in->sector;
      results.push_back(std::move(r));
    }
    return ok(Json{{"query", q}, {"results", results}});
  });
  routes.add(api::Access::signed_in, "GET", "/market/config",
             [&market](http::Request&) { return ok(market_config(market)); });
  routes.add(api::Access::signed_in, "GET", "/stocks/market-status", [&market](http::Request& request) {
    return ok(hours::stock_status(market, market.now(), request.lang()));
  });
  routes.add(api::Access::signed_in, "GET", "/forex/status",
             [&market](http::Request&) { return ok(hours::forex_status(market, market.now())); });
}

void add_calendar_routes(api::RouteTable& routes, MarketService& market) {
  // The one route in this file that is open to callers who are not signed in.
  routes.add(api::Access::open, "GET", "/market-calendar/regions", [&market](http::Request& request) {
    return ok(hours::regions(market, market.now(), request.lang()));
  });
}

}  // namespace vexa::server::market::routes
