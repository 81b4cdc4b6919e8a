// Detail records, movers, dashboards, heatmaps, news and the outlook stream, calendars, flow and panels.
#include <charconv>

#include "http/stream.hpp"
#include "market/data/commodity.hpp"
#include "market/data/company.hpp"
#include "market/data/crypto.hpp"
#include "market/data/dashboard.hpp"
#include "market/data/events.hpp"
#include "market/data/flow.hpp"
#include "market/data/heatmaps.hpp"
#include "market/data/movers.hpp"
#include "market/data/news.hpp"
#include "market/data/outlook.hpp"
#include "market/data/panels.hpp"
#include "market/routes/route_support.hpp"
#include "market/routes/routes_internal.hpp"
#include "market/data/technicals.hpp"

namespace vexa::server::market::routes {
namespace {

// Tries the resolve narrowed to the preferred asset class first, then falls back to the
// one-argument resolve, so a symbol of another class still resolves instead of ending in a 404.
const Instrument* lookup(MarketService& market, std::string_view text,
                         std::optional<AssetClass> asset_class) {
  if (const Instrument* in = market.resolve(text, asset_class)) return in;
  return market.resolve(text);
}

// A handler for "one instrument in the path or a query key": finds it or answers 400/404.
template <typename Build>
http::Handler with_instrument(MarketService& market, std::string key, bool in_path,
                              std::optional<AssetClass> asset_class, Build build) {
  // Captures the market service by reference, so it must outlive the router; the key, flag, class
  // and builder are copied in. The symbol comes from the path or the query. An empty symbol gets a
  // 400 missing_parameter, and an unresolved one gets a 404 unknown_symbol. Otherwise the builder
  // receives the instrument and the service's current time, read once per request.
  return [&market, key, in_path, asset_class, build](http::Request& request) {
    // A path parameter that is absent becomes an empty string through value_or, so it ends in the
    // missing-parameter answer and not in a lookup.
    std::string symbol = in_path ? request.param(key).value_or("") : query(request, key);
    if (symbol.empty()) return missing(request, key);
    const Instrument* in = lookup(market, symbol, asset_class);
    if (!in) return unknown_symbol(request, symbol);
    return build(request, *in, market.now());
  };
}

// Gives a 400 naming the symbol in English and Spanish. Company-only routes use it when the
// resolved instrument's kind is not stock.
http::Response not_a_company(const http::Request& request, const Instrument& in) {
  return bad_request(request, in.symbol + " is not a company stock",
                     in.symbol + " no es una acción de empresa");
}

// Builds the origin used in news item links from the Host header, always with the http scheme.
// With no header it uses the default host. Any character outside letters, digits and . : - [ ]
// replaces the whole value with that default. For example, "example.org:8080" passes as given,
// while "a/b" or "a b" falls back.
std::string base_url(const http::Request& request) {
  auto host = request.headers.get("Host");
  std::string h = host ? std::string(*host) : "127.0.0.1:3001";
  // Only a plain host[:port] is echoed into links.
  for (char c : h)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != ':' && c != '-' && c != '[' &&
        c != ']')
      return "http://127.0.0.1:3001";
  return "http://" + h;
}

// Builds the filter shared by the premarket, unusual-volume and 52-week routes. The exchange is
// upper-cased, so "nasdaq" and "NASDAQ" give the same filter, and the sector is kept as sent. The
// limit defaults to 20 and is held within 1 to 100.
movers::Filter widget_filter(const http::Request& request) {
  movers::Filter f;
  f.exchange = to_upper(query(request, "exchange"));
  f.sector = query(request, "sector");
  f.limit = static_cast<std::size_t>(clamped(request, "limit", 20, 1, 100));
  return f;
}

// Parses the whole query value as a double. An absent or empty value, or one with trailing text,
// gives nullopt. Because from_chars takes no leading '+' or spaces, "2.5x", "+3" and " 3" all give
// nullopt. Callers then apply their own default instead of answering with an error.
std::optional<double> number(const http::Request& request, std::string_view name) {
  std::string text = query(request, name);
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// The events vector is taken by value, so the coroutine frame owns its copy across suspensions.
// Sending stops at the first send or sleep that returns false.
http::Awaitable<void> send_all(http::EventWriter& writer, std::vector<nlohmann::json> events) {
  for (std::size_t k = 0; k < events.size(); ++k) {
    if (!co_await writer.send(events[k])) co_return;
    // A short pause between pieces, as a writer streams its text.
    if (k > 0 && k + 1 < events.size() && !co_await writer.sleep(std::chrono::milliseconds(25))) co_return;
  }
}

}  // namespace

// Registers per-instrument detail endpoints, most built with with_instrument and a preferred asset
// class.
void add_detail_routes(Registrar& add, MarketService& market) {
  add("GET", "/stocks/fundamentals/{symbol}",
      with_instrument(market, "symbol", true, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        // The lookup fallback can return an instrument of any class, so the kind
                        // is checked again here and a non-stock is answered with 400.
                        if (in.kind != Kind::stock) return not_a_company(r, in);
                        return ok(company::fundamentals(market, in, now));
                      }));
  add("GET", "/stocks/{symbol}/earnings",
      with_instrument(market, "symbol", true, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        if (in.kind != Kind::stock) return not_a_company(r, in);
                        return ok(company::earnings(market, in, now));
                      }));
  add("GET", "/stocks/{symbol}/ratings",
      with_instrument(market, "symbol", true, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        if (in.kind != Kind::stock) return not_a_company(r, in);
                        return ok(company::ratings(market, in, now));
                      }));
  add("GET", "/stocks/{symbol}/filings",
      with_instrument(market, "symbol", true, AssetClass::stock,
                      [](http::Request& r, const Instrument& in, Seconds now) {
                        if (in.kind != Kind::stock) return not_a_company(r, in);
                        // Filings need only the instrument and time, not the service. The limit
                        // defaults to 20 within 1 to 100.
                        return ok(company::filings(in, static_cast<std::size_t>(clamped(r, "limit", 20, 1, 100)), now));
                      }));
  add("GET", "/stocks/{symbol}/politician-trades",
      with_instrument(market, "symbol", true, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        if (in.kind != Kind::stock) return not_a_company(r, in);
                        return ok(flow::politician_trades(
                            market, &in, static_cast<std::size_t>(clamped(r, "limit", 10, 1, 100)), now));
                      }));
  // Does not use with_instrument. The optional type query narrows the lookup through parse_class,
  // and with no type both resolve attempts run without a class.
  add("GET", "/stocks/market-structure/{symbol}", [&market](http::Request& request) {
    std::string symbol = request.param("symbol").value_or("");
    std::optional<AssetClass> asset_class;
    if (std::string type = query(request, "type"); !type.empty()) asset_class = parse_class(type);
    const Instrument* in = lookup(market, symbol, asset_class);
    if (!in) return unknown_symbol(request, symbol);
    // The request language is passed through, so the structure text follows the caller's language.
    return ok(technicals::structure(market, *in, market.now(), request.lang()));
  });
  // Makes a technical-summary handler that reads its symbol from the query (not the path) under
  // the given key and preferred class. Forex uses "pair"; the others use "symbol".
  auto technical = [&market](std::string key, AssetClass asset_class) {
    return with_instrument(market, key, false, asset_class,
                           [&market](http::Request&, const Instrument& in, Seconds now) {
                             return ok(technicals::summary(market, in, now));
                           });
  };
  add("GET", "/stocks/technical-summary", technical("symbol", AssetClass::stock));
  add("GET", "/forex/technical-summary", technical("pair", AssetClass::forex));
  add("GET", "/crypto/technical-summary", technical("symbol", AssetClass::crypto));
  add("GET", "/commodities/technical-summary", technical("symbol", AssetClass::commodity));

  // This route has no class check, so an instrument found through the fallback reaches order_book
  // whatever its class. The limit defaults to 20 within 1 to 100.
  add("GET", "/crypto/{symbol}/orderbook",
      with_instrument(market, "symbol", true, AssetClass::crypto,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        return ok(crypto::order_book(
                            market, in, static_cast<std::size_t>(clamped(r, "limit", 20, 1, 100)), now));
                      }));
  add("GET", "/crypto/{symbol}/market-data",
      with_instrument(market, "symbol", true, AssetClass::crypto,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        // A non-crypto instrument found through the fallback gets the 404
                        // unknown_symbol answer, not the 400 used for the kind checks.
                        if (in.asset_class != AssetClass::crypto) return unknown_symbol(r, in.symbol);
                        return ok(crypto::market_data(market, in, now));
                      }));
  add("GET", "/crypto/{symbol}/trades",
      with_instrument(market, "symbol", true, AssetClass::crypto,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        // The limit defaults to 15, held within 1 to 100.
                        return ok(crypto::trades(
                            market, in, static_cast<std::size_t>(clamped(r, "limit", 15, 1, 100)), now));
                      }));
  // Takes no parameters and covers the whole crypto market at the current time.
  add("GET", "/crypto/market-summary",
      [&market](http::Request&) { return ok(crypto::market_summary(market, market.now())); });
  add("GET", "/commodities/statistics",
      with_instrument(market, "symbol", false, AssetClass::commodity,
                      [&market](http::Request&, const Instrument& in, Seconds now) {
                        return ok(commodity::statistics(market, in, now));
                      }));
  add("GET", "/commodities/related",
      with_instrument(market, "symbol", false, AssetClass::commodity,
                      [&market](http::Request&, const Instrument& in, Seconds now) {
                        return ok(commodity::related(market, in, now));
                      }));
  add("GET", "/commodities/seasonality",
      with_instrument(market, "symbol", false, AssetClass::commodity,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        // The years value defaults to 5 and is held within 1 to 7.
                        return ok(commodity::seasonality(
                            market, in, static_cast<int>(clamped(r, "years", 5, 1, 7)), now));
                      }));
  // Prefers a stock but has no kind check. The limit defaults to 25 within 1 to 100.
  add("GET", "/uw/ticker/{symbol}/bundle",
      with_instrument(market, "symbol", true, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        return ok(flow::ticker_bundle(
                            market, in, static_cast<std::size_t>(clamped(r, "limit", 25, 1, 100)), now));
                      }));
}

// Each movers list takes top with a default of 10, held within 1 to 100.
void add_movers_routes(Registrar& add, MarketService& market) {
  add("GET", "/movers/stocks", [&market](http::Request& request) {
    // The exchange is passed raw here, without the upper-casing that widget_filter applies.
    return ok(movers::stocks(market, query(request, "exchange"),
                             static_cast<std::size_t>(clamped(request, "top", 10, 1, 100)), market.now()));
  });
  add("GET", "/movers/crypto", [&market](http::Request& request) {
    return ok(
        movers::crypto(market, static_cast<std::size_t>(clamped(request, "top", 10, 1, 100)), market.now()));
  });
  add("GET", "/movers/forex", [&market](http::Request& request) {
    return ok(
        movers::forex(market, static_cast<std::size_t>(clamped(request, "top", 10, 1, 100)), market.now()));
  });
  add("GET", "/movers/premarket", [&market](http::Request& request) {
    // The direction is case-insensitive and may be empty. Since only "down" picks losers, both
    // empty and "up" pick gainers.
    std::string direction = to_lower(query(request, "direction"));
    if (!direction.empty() && direction != "up" && direction != "down")
      return bad_request(request, "direction must be up or down", "direction debe ser up o down");
    // The threshold defaults to 2.0, including for malformed input, and negatives are raised to 0:
    // "-5" becomes 0.0.
    double min_pct = std::max(0.0, number(request, "minPctChange").value_or(2.0));
    return ok(movers::premarket(market, widget_filter(request), direction != "down", min_pct, market.now()));
  });
  add("GET", "/movers/unusual-volume", [&market](http::Request& request) {
    // The multiplier defaults to 3.0 and is clamped to 1 to 50: "0.5" becomes 1.0 and "80" becomes
    // 50.0.
    double multiplier = std::clamp(number(request, "multiplier").value_or(3.0), 1.0, 50.0);
    return ok(movers::unusual_volume(market, widget_filter(request), multiplier, market.now()));
  });
  add("GET", "/movers/52w-extremes", [&market](http::Request& request) {
    std::string type = to_lower(query(request, "type"));
    if (!type.empty() && type != "highs" && type != "lows")
      return bad_request(request, "type must be highs or lows", "type debe ser highs o lows");
    // Both an empty type and "highs" select highs; only "lows" selects lows.
    return ok(movers::extremes(market, widget_filter(request), type != "lows", market.now()));
  });
}

// Dashboard, heatmap, calendar and panel routes. Most take no parameters, and the text-bearing
// ones pass the request language.
void add_dashboard_routes(Registrar& add, MarketService& market) {
  add("GET", "/dashboard/market-overview", [&market](http::Request& request) {
    return ok(dashboard::overview(market, market.now(), request.lang()));
  });
  add("GET", "/dashboard/prices",
      [&market](http::Request&) { return ok(dashboard::prices(market, market.now())); });
  add("GET", "/heatmap/sector", [&market](http::Request& request) {
    // The market query is passed as sent and may be empty.
    return ok(heatmaps::sector(market, query(request, "market"), market.now(), request.lang()));
  });
  add("GET", "/heatmap/crypto", [&market](http::Request& request) {
    // The limit defaults to 100 and is held within 1 to 250.
    return ok(heatmaps::crypto(market, static_cast<std::size_t>(clamped(request, "limit", 100, 1, 250)),
                               market.now()));
  });
  add("GET", "/dashboard/economic-calendar", [&market](http::Request& request) {
    return ok(events::economic_calendar(market, market.now(), request.lang()));
  });
  add("GET", "/dashboard/fomc-schedule",
      [&market](http::Request&) { return ok(events::fomc_schedule(market, market.now())); });
  add("GET", "/dashboard/ipos", [&market](http::Request&) { return ok(events::ipos(market, market.now())); });
  add("GET", "/dashboard/dividends",
      [&market](http::Request&) { return ok(company::dividend_calendar(market, market.now())); });
  add("GET", "/dashboard/prediction-markets", [&market](http::Request& request) {
    // The limit defaults to 40, held within 1 to 100.
    return ok(events::prediction_markets(
        market, static_cast<std::size_t>(clamped(request, "limit", 40, 1, 100)), market.now()));
  });
  add("GET", "/dashboard/crypto-sentiment",
      [&market](http::Request&) { return ok(crypto::sentiment(market, market.now())); });
  add("GET", "/macro/dashboard",
      [&market](http::Request&) { return ok(panels::macro(market, market.now())); });
  add("GET", "/eia/dashboard",
      [&market](http::Request&) { return ok(panels::energy(market, market.now())); });
  add("GET", "/onchain/dashboard",
      [&market](http::Request&) { return ok(panels::onchain(market, market.now())); });
}

// Flow routes. The list endpoints take a limit that defaults to 25, held within 1 to 100.
void add_flow_routes(Registrar& add, MarketService& market) {
  add("GET", "/uw/market-flow", [&market](http::Request& request) {
    return ok(flow::market_flow(market, static_cast<std::size_t>(clamped(request, "limit", 25, 1, 100)),
                                market.now()));
  });
  add("GET", "/uw/market-tide",
      [&market](http::Request&) { return ok(flow::market_tide(market, market.now())); });
  add("GET", "/uw/market-darkpool", [&market](http::Request& request) {
    return ok(flow::dark_pool(market, static_cast<std::size_t>(clamped(request, "limit", 25, 1, 100)),
                              market.now()));
  });
  add("GET", "/uw/oi-change", [&market](http::Request& request) {
    return ok(flow::oi_change(market, static_cast<std::size_t>(clamped(request, "limit", 25, 1, 100)),
                              market.now()));
  });
  add("GET", "/finra/short-volume",
      with_instrument(market, "symbol", false, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        // The days value defaults to 30 within 5 to 120. Unlike the insider route,
                        // this one has no kind check.
                        return ok(flow::short_volume(market, in,
                                                     static_cast<int>(clamped(r, "days", 30, 5, 120)), now));
                      }));
  add("GET", "/insider/aggregated",
      with_instrument(market, "symbol", false, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        if (in.kind != Kind::stock) return not_a_company(r, in);
                        // The days value defaults to 90, held within 7 to 730.
                        return ok(flow::insider_activity(
                            market, in, static_cast<int>(clamped(r, "days", 90, 7, 730)), now));
                      }));
  add("GET", "/insider/by-name", [&market](http::Request& request) {
    std::string name = query(request, "name");
    if (name.empty()) return missing(request, "name");
    std::string cik = query(request, "cik");
    // Only the "CIK" and "cik" prefixes are stripped, so "CIK12345" becomes "12345", "Cik12345"
    // then fails the digit check, and a bare "CIK" becomes empty and counts as no cik.
    if (cik.starts_with("CIK") || cik.starts_with("cik")) cik.erase(0, 3);
    if (!cik.empty() && (cik.size() > 10 || cik.find_first_not_of("0123456789") != std::string::npos))
      return bad_request(request, "cik must be 1 to 10 digits", "cik debe tener de 1 a 10 dígitos");
    // The name itself is validated inside insider_history, and a null result is the only sign that
    // it was rejected. The days value defaults to 365 within 7 to 730.
    Json answer = flow::insider_history(market, name, static_cast<int>(clamped(request, "days", 365, 7, 730)),
                                        cik, market.now());
    if (answer.is_null())
      return bad_request(request, "name must be a letter followed by letters, digits, spaces, - ' or .",
                         "name debe empezar por una letra y seguir con letras, dígitos, espacios, - ' o .");
    return ok(answer);
  });
}

// Handlers registered with add go through the caller's guard; add_open is used only for the
// article page and the outlook stream.
void add_news_routes(Registrar& add, Registrar& add_open, MarketService& market) {
  add("GET", "/news", [&market](http::Request& request) {
    news::FeedFilter f;
    // Tickers that do not resolve are dropped silently, and the canonical symbol from the
    // instrument is what gets filtered on.
    for (const auto& s : list(query(request, "tickers")))
      if (const Instrument* in = lookup(market, s, std::nullopt)) f.symbols.push_back(in->symbol);
    // Without this check, a list of only unknown tickers would leave f.symbols empty, the same as
    // sending no tickers, and would return the unfiltered feed.
    if (!query(request, "tickers").empty() && f.symbols.empty()) return ok(Json{{"news", Json::array()}});
    f.limit = static_cast<std::size_t>(clamped(request, "limit", 10, 1, 100));
    // The window is fixed at 14 days, which is 336 hours.
    f.since_hours = 24 * 14;
    Json items = Json::array();
    // The base is worked out once per request and reused for every item's links.
    std::string base = base_url(request);
    for (const auto& item : news::feed(market, f, market.now(), request.lang()))
      items.push_back(news::to_json(item, base));
    return ok(Json{{"news", items}});
  });
  add("GET", "/news/feed", [&market](http::Request& request) {
    news::FeedFilter f;
    for (const auto& s : list(query(request, "symbols")))
      if (const Instrument* in = lookup(market, s, std::nullopt)) f.symbols.push_back(in->symbol);
    if (!query(request, "symbols").empty() && f.symbols.empty()) return ok(Json{{"news", Json::array()}});
    // Both sentiment bounds are optional, and a malformed value means no bound rather than an
    // error.
    f.sentiment_min = number(request, "sentimentMin");
    f.sentiment_max = number(request, "sentimentMax");
    // Each entry must be exactly "1", "2" or "3", and t[0] - '0' turns it into 1 to 3. For
    // example, "1,3" gives tiers {1, 3}, and "4" or "01" gives a 400. A repeated tier is pushed
    // twice.
    for (const auto& t : list(query(request, "sourceTier"))) {
      if (t != "1" && t != "2" && t != "3")
        return bad_request(request, "sourceTier takes 1, 2 and 3", "sourceTier admite 1, 2 y 3");
      f.tiers.push_back(t[0] - '0');
    }
    f.sectors = list(query(request, "sectors"));
    f.limit = static_cast<std::size_t>(clamped(request, "limit", 50, 1, 200));
    // The window defaults to 72 hours, held within 1 to 336.
    f.since_hours = static_cast<int>(clamped(request, "sinceHours", 72, 1, 24 * 14));
    Json items = Json::array();
    std::string base = base_url(request);
    for (const auto& item : news::feed(market, f, market.now(), request.lang()))
      items.push_back(news::to_json(item, base));
    return ok(Json{{"news", items}});
  });
  add("GET", "/news/sentiment-timeline", [&market](http::Request& request) {
    std::vector<std::string> symbols;
    // Unknown symbols are dropped. There is no all-unknown check here, so that case passes an
    // empty list to timeline.
    for (const auto& s : list(query(request, "symbols")))
      if (const Instrument* in = lookup(market, s, std::nullopt)) symbols.push_back(in->symbol);
    return ok(
        news::timeline(market, symbols, static_cast<int>(clamped(request, "days", 7, 1, 14)), market.now()));
  });
  add_open("GET", "/news/article/{id}", [&market](http::Request& request) {
    // A missing id is looked up as an empty string.
    auto item = news::find(market, request.param("id").value_or(""), market.now(), request.lang());
    if (!item) return http::error_response(request, 404, "not_found", http::errors::not_found);
    http::Response r =
        http::text_response(200, news::article_page(*item, request.lang()), "text/html; charset=utf-8");
    // The policy blocks every source except inline styles, so the page can load no scripts, images
    // or other resources.
    r.headers.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    return r;
  });
  add_open("GET", "/market-outlook/daily/stream", [&market](http::Request& request) {
    // The events are built at request time, before streaming starts. The stream lambda holds its
    // own copy, and send_all receives another copy by value.
    std::vector<nlohmann::json> events = outlook::events(market, market.now(), request.lang());
    return http::stream_response([events](http::EventWriter& writer) { return send_all(writer, events); });
  });
}

}  // namespace vexa::server::market::routes
