// Detail records, movers, dashboards, heatmaps, flow and panels.
#include "market/data/commodity.hpp"
#include "market/data/company.hpp"
#include "market/data/crypto.hpp"
#include "market/data/dashboard.hpp"
#include "market/data/events.hpp"
#include "market/data/flow.hpp"
#include "market/data/heatmaps.hpp"
#include "market/data/movers.hpp"
#include "market/data/panels.hpp"
#include "market/data/technicals.hpp"
#include "market/routes/parts.hpp"
#include "market/routes/support.hpp"

namespace vexa::server::market::routes {
namespace {

// A handler for "one instrument in the path or a query key": finds it or answers 400/404.
template <typename Build>
http::Handler with_instrument(MarketService& market, std::string key, bool in_path,
                              std::optional<AssetClass> asset_class, Build build) {
  // The handler keeps `market` by reference, so the service must outlive the registered routes.
  // The clock is read once per request and passed to `build`.
  return [&market, key = std::move(key), in_path, asset_class, build](http::Request& request) {
    // An absent path parameter is treated like an empty query value, so both give the
    // missing-parameter answer.
    std::string symbol = in_path ? request.param(key).value_or("") : query(request, key);
    if (symbol.empty()) return missing(request, key);
    const Instrument* in = lookup(market, symbol, asset_class);
    if (!in) return unknown_symbol(request, symbol);
    return build(request, *in, market.now());
  };
}

// A 400 answer carrying the English message and its Spanish counterpart.
http::Response not_a_company(const http::Request& request, const Instrument& in) {
  return bad_request(request, in.symbol + " is not a company stock",
                     in.symbol + " no es una acción de empresa");
}

// The exchange is upper-cased and the sector is passed as given. The limit comes from `whole` with
// 20, 1 and 100, shared by the three widget routes below.
movers::Filter widget_filter(const http::Request& request) {
  movers::Filter f;
  f.exchange = to_upper(query(request, "exchange"));
  f.sector = query(request, "sector");
  f.limit = static_cast<std::size_t>(whole(request, "limit", 20, 1, 100));
  return f;
}

}  // namespace

// Every route here needs a signed-in caller. The company routes look the symbol up in the stock
// class and then also require Kind::stock, so another kind found in that class gets a 400 rather
// than company data.
void add_detail_routes(api::RouteTable& routes, MarketService& market) {
  routes.add(api::Access::signed_in, "GET", "/stocks/fundamentals/{symbol}",
             with_instrument(market, "symbol", true, AssetClass::stock,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               if (in.kind != Kind::stock) return not_a_company(r, in);
                               return ok(company::fundamentals(market, in, now));
                             }));
  routes.add(api::Access::signed_in, "GET", "/stocks/{symbol}/earnings",
             with_instrument(market, "symbol", true, AssetClass::stock,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               if (in.kind != Kind::stock) return not_a_company(r, in);
                               return ok(company::earnings(market, in, now));
                             }));
  routes.add(api::Access::signed_in, "GET", "/stocks/{symbol}/ratings",
             with_instrument(market, "symbol", true, AssetClass::stock,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               if (in.kind != Kind::stock) return not_a_company(r, in);
                               return ok(company::ratings(market, in, now));
                             }));
  routes.add(
      api::Access::signed_in, "GET", "/stocks/{symbol}/filings",
      with_instrument(
          market, "symbol", true, AssetClass::stock, [](http::Request& r, const Instrument& in, Seconds now) {
            if (in.kind != Kind::stock) return not_a_company(r, in);
            // Filings are built from the instrument and the clock only; the market service is not
            // passed.
            return ok(company::filings(in, static_cast<std::size_t>(whole(r, "limit", 20, 1, 100)), now));
          }));
  routes.add(
      api::Access::signed_in, "GET", "/stocks/{symbol}/politician-trades",
      with_instrument(market, "symbol", true, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        if (in.kind != Kind::stock) return not_a_company(r, in);
                        return ok(flow::politician_trades(
                            market, &in, static_cast<std::size_t>(whole(r, "limit", 10, 1, 100)), now));
                      }));
  // This route bypasses `with_instrument`, so an empty symbol gets the unknown-symbol answer. The
  // request language selects the bias reason text.
  routes.add(api::Access::signed_in, "GET", "/stocks/market-structure/{symbol}",
             [&market](http::Request& request) {
               std::string symbol = request.param("symbol").value_or("");
               std::optional<AssetClass> asset_class;
               // A `type` that `parse_class` cannot read leaves `asset_class` empty, so the lookup
               // is then not narrowed to any class.
               if (std::string type = query(request, "type"); !type.empty()) asset_class = parse_class(type);
               const Instrument* in = lookup(market, symbol, asset_class);
               if (!in) return unknown_symbol(request, symbol);
               return ok(technicals::structure(market, *in, market.now(), request.lang()));
             });
  // Builds the same summary handler for each asset class, with the symbol taken from the query.
  // Forex names its parameter "pair".
  auto technical = [&market](std::string key, AssetClass asset_class) {
    return with_instrument(market, std::move(key), false, asset_class,
                           [&market](http::Request&, const Instrument& in, Seconds now) {
                             return ok(technicals::summary(market, in, now));
                           });
  };
  routes.add(api::Access::signed_in, "GET", "/stocks/technical-summary",
             technical("symbol", AssetClass::stock));
  routes.add(api::Access::signed_in, "GET", "/forex/technical-summary", technical("pair", AssetClass::forex));
  routes.add(api::Access::signed_in, "GET", "/crypto/technical-summary",
             technical("symbol", AssetClass::crypto));
  routes.add(api::Access::signed_in, "GET", "/commodities/technical-summary",
             technical("symbol", AssetClass::commodity));

  routes.add(api::Access::signed_in, "GET", "/crypto/{symbol}/orderbook",
             with_instrument(market, "symbol", true, AssetClass::crypto,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               // The book depth comes from `whole` with 20, 1 and 100.
                               return ok(crypto::order_book(
                                   market, in, static_cast<std::size_t>(whole(r, "limit", 20, 1, 100)), now));
                             }));
  routes.add(api::Access::signed_in, "GET", "/crypto/{symbol}/market-data",
             with_instrument(market, "symbol", true, AssetClass::crypto,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               if (in.asset_class != AssetClass::crypto) return unknown_symbol(r, in.symbol);
                               return ok(crypto::market_data(market, in, now));
                             }));
  routes.add(api::Access::signed_in, "GET", "/crypto/{symbol}/trades",
             with_instrument(market, "symbol", true, AssetClass::crypto,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               return ok(crypto::trades(
                                   market, in, static_cast<std::size_t>(whole(r, "limit", 15, 1, 100)), now));
                             }));
  // A summary across all of crypto, which takes no parameters.
  routes.add(api::Access::signed_in, "GET", "/crypto/market-summary",
             [&market](http::Request&) { return ok(crypto::market_summary(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/commodities/statistics",
             with_instrument(market, "symbol", false, AssetClass::commodity,
                             [&market](http::Request&, const Instrument& in, Seconds now) {
                               return ok(commodity::statistics(market, in, now));
                             }));
  routes.add(api::Access::signed_in, "GET", "/commodities/related",
             with_instrument(market, "symbol", false, AssetClass::commodity,
                             [&market](http::Request&, const Instrument& in, Seconds now) {
                               return ok(commodity::related(market, in, now));
                             }));
  routes.add(api::Access::signed_in, "GET", "/commodities/seasonality",
             with_instrument(market, "symbol", false, AssetClass::commodity,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               // The number of seasonal years comes from `whole` with 5, 1 and 7.
                               return ok(commodity::seasonality(
                                   market, in, static_cast<int>(whole(r, "years", 5, 1, 7)), now));
                             }));
  routes.add(
      api::Access::signed_in, "GET", "/uw/ticker/{symbol}/bundle",
      with_instrument(market, "symbol", true, AssetClass::stock,
                      [&market](http::Request& r, const Instrument& in, Seconds now) {
                        // Unlike the company routes there is no Kind::stock check here, and the
                        // limit is read with `clamped` rather than `whole`.
                        return ok(flow::ticker_bundle(
                            market, in, static_cast<std::size_t>(clamped(r, "limit", 25, 1, 100)), now));
                      }));
}

// Stock movers pass the exchange unchanged, while the three widget routes share `widget_filter`.
void add_movers_routes(api::RouteTable& routes, MarketService& market) {
  routes.add(api::Access::signed_in, "GET", "/movers/stocks", [&market](http::Request& request) {
    return ok(movers::stocks(market, query(request, "exchange"),
                             static_cast<std::size_t>(whole(request, "top", 10, 1, 100)), market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/movers/crypto", [&market](http::Request& request) {
    return ok(
        movers::crypto(market, static_cast<std::size_t>(whole(request, "top", 10, 1, 100)), market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/movers/forex", [&market](http::Request& request) {
    return ok(
        movers::forex(market, static_cast<std::size_t>(whole(request, "top", 10, 1, 100)), market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/movers/premarket", [&market](http::Request& request) {
    // The direction is lower-cased, so "UP" is accepted. An empty value or "up" asks for gainers;
    // only "down" asks for decliners.
    std::string direction = to_lower(query(request, "direction"));
    if (!direction.empty() && direction != "up" && direction != "down")
      return bad_request(request, "direction must be up or down", "direction debe ser up o down");
    // A missing minPctChange becomes 2.0.
    double min_pct = decimal(request, "minPctChange", 0.0, 1e6).value_or(2.0);
    return ok(movers::premarket(market, widget_filter(request), direction != "down", min_pct, market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/movers/unusual-volume", [&market](http::Request& request) {
    // A missing multiplier becomes 3.0.
    double multiplier = decimal(request, "multiplier", 1.0, 50.0).value_or(3.0);
    return ok(movers::unusual_volume(market, widget_filter(request), multiplier, market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/movers/52w-extremes", [&market](http::Request& request) {
    // As with direction, an empty value selects highs and only "lows" selects lows.
    std::string type = to_lower(query(request, "type"));
    if (!type.empty() && type != "highs" && type != "lows")
      return bad_request(request, "type must be highs or lows", "type debe ser highs o lows");
    return ok(movers::extremes(market, widget_filter(request), type != "lows", market.now()));
  });
}

// Dashboard and heatmap panels with no instrument. Only the overview, sector heatmap and economic
// calendar use the request language.
void add_dashboard_routes(api::RouteTable& routes, MarketService& market) {
  routes.add(api::Access::signed_in, "GET", "/dashboard/market-overview", [&market](http::Request& request) {
    return ok(dashboard::overview(market, market.now(), request.lang()));
  });
  routes.add(api::Access::signed_in, "GET", "/dashboard/prices",
             [&market](http::Request&) { return ok(dashboard::prices(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/heatmap/sector", [&market](http::Request& request) {
    // The market query is passed as given and may be empty.
    return ok(heatmaps::sector(market, query(request, "market"), market.now(), request.lang()));
  });
  routes.add(api::Access::signed_in, "GET", "/heatmap/crypto", [&market](http::Request& request) {
    return ok(heatmaps::crypto(market, static_cast<std::size_t>(clamped(request, "limit", 100, 1, 250)),
                               market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/dashboard/economic-calendar",
             [&market](http::Request& request) {
               return ok(events::economic_calendar(market, market.now(), request.lang()));
             });
  routes.add(api::Access::signed_in, "GET", "/dashboard/fomc-schedule",
             [&market](http::Request&) { return ok(events::fomc_schedule(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/dashboard/ipos",
             [&market](http::Request&) { return ok(events::ipos(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/dashboard/dividends",
             [&market](http::Request&) { return ok(company::dividend_calendar(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/dashboard/prediction-markets",
             [&market](http::Request& request) {
               return ok(events::prediction_markets(
                   market, static_cast<std::size_t>(whole(request, "limit", 40, 1, 100)), market.now()));
             });
  routes.add(api::Access::signed_in, "GET", "/dashboard/crypto-sentiment",
             [&market](http::Request&) { return ok(crypto::sentiment(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/macro/dashboard",
             [&market](http::Request&) { return ok(panels::macro(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/eia/dashboard",
             [&market](http::Request&) { return ok(panels::energy(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/onchain/dashboard",
             [&market](http::Request&) { return ok(panels::onchain(market, market.now())); });
}

// Market-wide flow lists read their limit with `clamped`; per-instrument routes go through
// `with_instrument` with the symbol in the query.
void add_flow_routes(api::RouteTable& routes, MarketService& market) {
  routes.add(api::Access::signed_in, "GET", "/uw/market-flow", [&market](http::Request& request) {
    return ok(flow::market_flow(market, static_cast<std::size_t>(clamped(request, "limit", 25, 1, 100)),
                                market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/uw/market-tide",
             [&market](http::Request&) { return ok(flow::market_tide(market, market.now())); });
  routes.add(api::Access::signed_in, "GET", "/uw/market-darkpool", [&market](http::Request& request) {
    return ok(flow::dark_pool(market, static_cast<std::size_t>(clamped(request, "limit", 25, 1, 100)),
                              market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/uw/oi-change", [&market](http::Request& request) {
    return ok(flow::oi_change(market, static_cast<std::size_t>(clamped(request, "limit", 25, 1, 100)),
                              market.now()));
  });
  routes.add(api::Access::signed_in, "GET", "/finra/short-volume",
             with_instrument(market, "symbol", false, AssetClass::stock,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               // There is no kind check, so any instrument found in the stock
                               // class gets short volume. `days` comes from `whole` with 30, 5 and
                               // 120.
                               return ok(flow::short_volume(
                                   market, in, static_cast<int>(whole(r, "days", 30, 5, 120)), now));
                             }));
  routes.add(api::Access::signed_in, "GET", "/insider/aggregated",
             with_instrument(market, "symbol", false, AssetClass::stock,
                             [&market](http::Request& r, const Instrument& in, Seconds now) {
                               if (in.kind != Kind::stock) return not_a_company(r, in);
                               // `days` comes from `whole` with 90, 7 and 730.
                               return ok(flow::insider_activity(
                                   market, in, static_cast<int>(whole(r, "days", 90, 7, 730)), now));
                             }));
  routes.add(api::Access::signed_in, "GET", "/insider/by-name", [&market](http::Request& request) {
    std::string name = query(request, "name");
    if (name.empty()) return missing(request, "name");
    std::string cik = query(request, "cik");
    // Only the all-upper and all-lower prefixes are stripped, so "CIK123" becomes "123". A bare
    // "CIK" leaves an empty cik, which skips the digit check.
    if (cik.starts_with("CIK") || cik.starts_with("cik")) cik.erase(0, 3);
    if (!cik.empty() && (cik.size() > 10 || cik.find_first_not_of("0123456789") != std::string::npos))
      return bad_request(request, "cik must be 1 to 10 digits", "cik debe tener de 1 a 10 dígitos");
    Json answer = flow::insider_history(market, name, static_cast<int>(whole(request, "days", 365, 7, 730)),
                                        cik, market.now());
    // A null answer from the builder means the name failed its format check, so it is reported as
    // a 400 with the rule spelled out.
    if (answer.is_null())
      return bad_request(request, "name must be a letter followed by letters, digits, spaces, - ' or .",
                         "name debe empezar por una letra y seguir con letras, dígitos, espacios, - ' o .");
    return ok(answer);
  });
}

}  // namespace vexa::server::market::routes
