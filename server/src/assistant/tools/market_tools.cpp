// Tools over the simulated market. Each calls the function its REST endpoint answers with, at the market's
// clock, so a figure the assistant quotes is the figure the views show.
#include "assistant/tools/market_tools.hpp"

#include <algorithm>
#include <cmath>

#include "market/catalogue/search.hpp"
#include "market/data/bars.hpp"
#include "market/data/company.hpp"
#include "market/data/crypto.hpp"
#include "market/data/dashboard.hpp"
#include "market/data/events.hpp"
#include "market/data/flow.hpp"
#include "market/data/format.hpp"
#include "market/data/hours.hpp"
#include "market/data/movers.hpp"
#include "market/data/news.hpp"
#include "market/data/panels.hpp"
#include "market/data/quotes.hpp"
#include "market/data/technicals.hpp"

namespace vexa::server::assistant {
namespace {

using market::AssetClass;
using market::Instrument;
using market::MarketService;
using market::Seconds;

// Missing and non-string values both come back empty, and callers treat empty as absent.
std::string text_arg(const Json& args, const char* name) {
  auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Missing, non-numeric and non-finite values give the fallback. Other values are truncated toward
// zero and then clamped; for example, with range 1 to 50, 7.9 gives 7, 500 gives 50 and -3 gives
// 1.
long number_arg(const Json& args, const char* name, long fallback, long low, long high) {
  auto it = args.find(name);
  if (it == args.end() || !it->is_number()) return fallback;
  double v = it->get<double>();
  if (!std::isfinite(v)) return fallback;
  return std::clamp(static_cast<long>(v), low, high);
}

// A single string becomes a one-item list and non-string array items are skipped. Any other type,
// or a missing key, gives an empty list.
std::vector<std::string> list_arg(const Json& args, const char* name) {
  std::vector<std::string> out;
  auto it = args.find(name);
  if (it == args.end()) return out;
  if (it->is_string()) out.push_back(it->get<std::string>());
  if (it->is_array())
    for (const auto& v : *it)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// Reads "symbol", then "ticker" as a fallback. With an asset class, that class is tried first and
// then any class, so a class-specific tool still answers for a symbol found elsewhere.
util::Result<const Instrument*> instrument(MarketService& market, const Json& args,
                                           std::optional<AssetClass> asset_class = std::nullopt) {
  std::string symbol = text_arg(args, "symbol");
  if (symbol.empty()) symbol = text_arg(args, "ticker");
  if (symbol.empty()) return util::Error{"symbol is required"};
  const Instrument* in = asset_class ? market.resolve(symbol, asset_class) : nullptr;
  if (!in) in = market.resolve(symbol);
  if (!in) return util::Error{"Unknown symbol: " + symbol};
  return in;
}

// Resolution prefers the stock class, but the instrument's kind must be stock, so an index or fund
// that resolves is still rejected.
util::Result<const Instrument*> company(MarketService& market, const Json& args) {
  auto in = instrument(market, args, AssetClass::stock);
  if (!in) return in;
  if ((*in)->kind != market::Kind::stock) return util::Error{(*in)->symbol + " is not a company"};
  return in;
}

// For example, phrase "Comparing tickers" with symbols ["AAPL","MSFT"] and no symbol or ticker
// gives "Comparing tickers · AAPL, MSFT". With nothing given, the label is the bare phrase.
std::string symbol_label(const std::string& phrase, const Json& args) {
  std::string symbol = text_arg(args, "symbol");
  if (symbol.empty()) symbol = text_arg(args, "ticker");
  if (symbol.empty()) {
    auto list = list_arg(args, "symbols");
    for (const auto& s : list) symbol += (symbol.empty() ? "" : ", ") + s;
  }
  return symbol.empty() ? phrase : phrase + " · " + symbol;
}

// The phrase is moved into the closure, so the label function stands alone once registered.
std::function<std::string(const Json&)> labelled(std::string phrase) {
  return [phrase = std::move(phrase)](const Json& args) { return symbol_label(phrase, args); };
}

// The shared one-argument schema, with symbol required.
Json symbol_schema() {
  return object_schema({{"symbol", string_param("Ticker or pair, e.g. AAPL, BTC-USD, EURUSD=X, GC=F")}}, {"symbol"});
}

}  // namespace

// The quote record of whichever asset class the symbol is, exactly as its quote endpoint answers.
Json quote_of(MarketService& market, const Instrument& in, Seconds now) {
  // Stock, and any value not listed in the switch, leaves the switch and is answered by the stock
  // quote below.
  switch (in.asset_class) {
    case AssetClass::crypto:
      return market::quotes::crypto(market, in, in.symbol, now);
    case AssetClass::forex:
      return market::quotes::forex(market, in, in.symbol, now);
    case AssetClass::commodity:
      return market::quotes::commodity(market, in, in.symbol, now);
    case AssetClass::stock:
      break;
  }
  return market::quotes::stock(market, in, in.symbol, now);
}

namespace {

// An unaccepted range makes range_window fail, and that error is returned as the tool's error.
util::Result<std::vector<market::Bar>> daily_bars(MarketService& market, const Instrument& in,
                                                  const std::string& range, Seconds now) {
  auto window = market::bars::range_window(market, in, range, now);
  if (!window) return window.error();
  return market::bars::fetch(market, in, market::bars::daily, *window, now);
}

std::string range_arg(const Json& args, const char* fallback) {
  // Uppercased, so "ytd" is passed on as "YTD"; an empty or missing range takes the tool's own
  // default.
  std::string range = market::to_upper(text_arg(args, "range"));
  return range.empty() ? fallback : range;
}

void add_quote_tools(ToolRegistry& tools, MarketService& market) {
  // Builds one quote tool per asset class. The class is captured by value and the market by
  // reference, so the market must outlive the registered tools.
  auto quote_tool = [&market](std::string name, std::string description, std::string phrase,
                              std::optional<AssetClass> asset_class) {
    return Tool{std::move(name), std::move(description), symbol_schema(), labelled(std::move(phrase)),
                [&market, asset_class](const Json& args, const ToolContext&) -> util::Result<Json> {
                  auto in = instrument(market, args, asset_class);
                  if (!in) return in.error();
                  return quote_of(market, **in, market.now());
                }};
  };
  // No asset class, so the symbol is resolved in whichever class it belongs to.
  tools.add(quote_tool("get_realtime_price",
                       "Live price, day change and range of any stock, index, fund, crypto asset, currency pair "
                       "or commodity.",
                       "Pulling live price", std::nullopt));
  tools.add(quote_tool("get_crypto_quote", "Live price of a crypto asset.", "Pulling crypto price",
                       AssetClass::crypto));
  tools.add(quote_tool("get_forex_quote", "Live bid, ask and mid of a currency pair.", "Pulling forex rate",
                       AssetClass::forex));
  tools.add(quote_tool("get_commodity_quote", "Live price of a commodity future.", "Pulling commodity price",
                       AssetClass::commodity));

  tools.add(Tool{
      "get_historical_bars", "Daily bars (open, high, low, close, volume) of a symbol over a range.",
      object_schema({{"symbol", string_param("Ticker")},
                     {"range", string_param("1M, 3M, 6M, YTD, 1Y or 5Y (default 3M)")}},
                    {"symbol"}),
      labelled("Loading price history"), [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
        auto in = instrument(market, args);
        if (!in) return in.error();
        // The default 3M is also echoed in the answer, so the caller sees which range was used.
        std::string range = range_arg(args, "3M");
        auto bars = daily_bars(market, **in, range, market.now());
        if (!bars) return bars.error();
        return Json{{"symbol", (*in)->symbol},
                    {"range", range},
                    {"timeframe", "1Day"},
                    {"bars", market::bars::list(*bars, false)}};
      }});

  tools.add(Tool{"get_compare_stocks",
                 "Performance of several symbols over the same range: first and last close and the change in "
                 "percent.",
                 object_schema({{"symbols", string_list_param("Two to six tickers")},
                                {"range", string_param("1M, 3M, 6M, YTD, 1Y or 5Y (default 6M)")}},
                               {"symbols"}),
                 labelled("Comparing tickers"),
                 [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
                   auto symbols = list_arg(args, "symbols");
                   // Fewer than two symbols is an error; more than six are cut to the first six
                   // without notice.
                   if (symbols.size() < 2) return util::Error{"symbols needs at least two tickers"};
                   if (symbols.size() > 6) symbols.resize(6);
                   std::string range = range_arg(args, "6M");
                   Seconds now = market.now();
                   Json rows = Json::array();
                   for (const auto& s : symbols) {
                     const Instrument* in = market.resolve(s);
                     // One unknown symbol fails the whole comparison rather than skipping it.
                     if (!in) return util::Error{"Unknown symbol: " + s};
                     auto bars = daily_bars(market, *in, range, now);
                     if (!bars) return bars.error();
                     // An empty history is refused here, before front() and back() are read.
                     if (bars->empty()) return util::Error{"No history for " + in->symbol};
                     double first = market::format::price(bars->front().close);
                     // Both closes are rounded to display prices before the change is taken; for
                     // example, a first close of 100 and a last of 112.5 give changePercent 12.5.
                     double last = market::format::price(bars->back().close);
                     Json series = Json::array();
                     for (const auto& b : *bars) series.push_back({{"time", b.time}, {"close", market::format::price(b.close)}});
                     rows.push_back({{"symbol", in->symbol},
                                     {"name", in->short_name.empty() ? in->name : in->short_name},
                                     {"firstClose", first},
                                     {"lastClose", last},
                                     {"changePercent", market::format::fixed((last - first) / first * 100, 2)},
                                     {"series", series}});
                   }
                   return Json{{"range", range}, {"results", rows}};
                 }});
}

void add_company_tools(ToolRegistry& tools, MarketService& market) {
  // Each company tool resolves a stock-kind instrument first, then calls its builder with the
  // instrument, the market clock and the raw arguments for any extra options.
  auto company_tool = [&market](std::string name, std::string description, std::string phrase,
                                std::function<Json(const Instrument&, Seconds, const Json&)> build) {
    return Tool{
        std::move(name), std::move(description), symbol_schema(), labelled(std::move(phrase)),
        [&market, build = std::move(build)](const Json& args, const ToolContext&) -> util::Result<Json> {
          auto in = company(market, args);
          if (!in) return in.error();
          return build(**in, market.now(), args);
        }};
  };
  tools.add(company_tool("get_stock_fundamentals",
                         "A company's key statistics (market cap, P/E, margins, dividend) and quarterly results.",
                         "Reviewing fundamentals", [&market](const Instrument& in, Seconds now, const Json&) {
                           return market::company::fundamentals(market, in, now);
                         }));
  tools.add(company_tool("get_earnings_history", "A company's reported and upcoming earnings with surprises.",
                         "Reading earnings history", [&market](const Instrument& in, Seconds now, const Json&) {
                           return market::company::earnings(market, in, now);
                         }));
  tools.add(company_tool("get_analyst_ratings", "Analyst consensus, rating counts and price targets.",
                         "Reading analyst ratings", [&market](const Instrument& in, Seconds now, const Json&) {
                           return market::company::ratings(market, in, now);
                         }));
  tools.add(company_tool("search_sec_filings", "A company's latest regulatory filings.", "Searching SEC filings",
                         [](const Instrument& in, Seconds now, const Json& args) {
                           // The filing count defaults to 10 and is kept between 1 and 50.
                           return market::company::filings(
                               in, static_cast<std::size_t>(number_arg(args, "limit", 10, 1, 50)), now);
                         }));
  tools.add(company_tool("get_insider_trades", "Insider buying and selling of a company over recent days.",
                         "Checking insider activity", [&market](const Instrument& in, Seconds now, const Json& args) {
                           // The look-back defaults to 90 days and is kept between 7 and 730.
                           return market::flow::insider_activity(
                               market, in, static_cast<int>(number_arg(args, "days", 90, 7, 730)), now);
                         }));
  tools.add(company_tool("get_options_flow", "Options flow, volume, dark pool prints and positioning of a stock.",
                         "Scanning options flow", [&market](const Instrument& in, Seconds now, const Json& args) {
                           return market::flow::ticker_bundle(
                               market, in, static_cast<std::size_t>(number_arg(args, "limit", 10, 1, 50)), now);
                         }));
  tools.add(Tool{"get_politician_trades", "Disclosed trades of members of Congress, in one stock or all.",
                 object_schema({{"symbol", string_param("Ticker (optional)")}}),
                 labelled("Checking congressional trades"),
                 [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
                   // Only a non-empty "symbol" narrows the list to one company. Without it, the
                   // instrument stays null and the trades of all stocks are listed.
                   const Instrument* in = nullptr;
                   if (!text_arg(args, "symbol").empty()) {
                     auto found = company(market, args);
                     if (!found) return found.error();
                     in = *found;
                   }
                   return market::flow::politician_trades(
                       market, in, static_cast<std::size_t>(number_arg(args, "limit", 10, 1, 50)), market.now());
                 }});
}

void add_technical_tools(ToolRegistry& tools, MarketService& market) {
  tools.add(Tool{"get_technical_summary", "RSI, moving averages, MACD and Bollinger bands from daily bars.",
                 symbol_schema(), labelled("Reading technical indicators"),
                 [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
                   auto in = instrument(market, args);
                   if (!in) return in.error();
                   // Technicals accept any asset class, not only companies.
                   return market::technicals::summary(market, **in, market.now());
                 }});
  tools.add(Tool{"get_market_structure", "Trend bias, swing levels and structure breaks of a symbol.",
                 symbol_schema(), labelled("Mapping market structure"),
                 [&market](const Json& args, const ToolContext& context) -> util::Result<Json> {
                   auto in = instrument(market, args);
                   if (!in) return in.error();
                   // Only the structure answer takes the caller's language.
                   return market::technicals::structure(market, **in, market.now(), context.lang);
                 }});
}

void add_news_tools(ToolRegistry& tools, MarketService& market) {
  // Shared by both news tools: a feed filtered by symbols (none means market-wide), limited to the
  // last 14 days (24 × 14 hours). Items are rendered with the context's base URL.
  auto news_list = [&market](const std::vector<std::string>& symbols, std::size_t limit, const ToolContext& context) {
    market::news::FeedFilter f;
    f.symbols = symbols;
    f.limit = limit;
    f.since_hours = 24 * 14;
    Json items = Json::array();
    for (const auto& item : market::news::feed(market, f, market.now(), context.lang))
      items.push_back(market::news::to_json(item, context.base_url));
    return Json{{"news", items}};
  };
  tools.add(Tool{"get_company_news", "The latest news about a company or asset, with sentiment.",
                 object_schema({{"symbol", string_param("Ticker")}, {"limit", integer_param("Items", 1, 20)}},
                               {"symbol"}),
                 labelled("Scanning headlines"),
                 [&market, news_list](const Json& args, const ToolContext& context) -> util::Result<Json> {
                   auto in = instrument(market, args);
                   if (!in) return in.error();
                   // Filters on the catalogue's spelling of the symbol rather than the raw
                   // argument.
                   return news_list({(*in)->symbol}, static_cast<std::size_t>(number_arg(args, "limit", 5, 1, 20)),
                                    context);
                 }});
  tools.add(Tool{"get_market_news", "The latest market-wide news.",
                 object_schema({{"limit", integer_param("Items", 1, 20)}}), labelled("Scanning market news"),
                 [news_list](const Json& args, const ToolContext& context) -> util::Result<Json> {
                   // An empty symbol list gives market-wide news, six items by default.
                   return news_list({}, static_cast<std::size_t>(number_arg(args, "limit", 6, 1, 20)), context);
                 }});
  tools.add(Tool{"get_news_sentiment", "Daily news count and average sentiment of a symbol.",
                 object_schema({{"symbol", string_param("Ticker")}, {"days", integer_param("Days", 1, 30)}},
                               {"symbol"}),
                 labelled("Gauging sentiment"),
                 [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
                   auto in = instrument(market, args);
                   if (!in) return in.error();
                   // The window defaults to 7 days and is kept between 1 and 30. The resolved
                   // symbol is added to the timeline object afterwards.
                   Json timeline = market::news::timeline(
                       market, {(*in)->symbol}, static_cast<int>(number_arg(args, "days", 7, 1, 30)), market.now());
                   timeline["symbol"] = (*in)->symbol;
                   return timeline;
                 }});
}

void add_market_wide_tools(ToolRegistry& tools, MarketService& market) {
  auto plain = [&market](std::string name, std::string description, std::string phrase,
                         std::function<Json(const ToolContext&, Seconds)> build) {
    return Tool{
        std::move(name), std::move(description), object_schema(Json::object()), labelled(std::move(phrase)),
        [&market, build = std::move(build)](const Json&, const ToolContext& context) -> util::Result<Json> {
          return build(context, market.now());
        }};
  };
  tools.add(Tool{"get_stock_movers", "The day's biggest stock gainers and losers of an exchange (default US).",
                 object_schema({{"exchange", string_param("US, MC, PA, XETRA, LSE, HK, T, ...")},
                                {"top", integer_param("Rows per side", 1, 20)}}),
                 labelled("Finding the day's movers"),
                 [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
                   // A missing exchange is passed on as an empty string; rows per side default to
                   // 5 and are kept between 1 and 20.
                   return market::movers::stocks(market, text_arg(args, "exchange"),
                                                 static_cast<std::size_t>(number_arg(args, "top", 5, 1, 20)),
                                                 market.now());
                 }});
  tools.add(Tool{"get_crypto_movers", "The day's biggest crypto gainers and losers.",
                 object_schema({{"top", integer_param("Rows per side", 1, 20)}}), labelled("Finding crypto movers"),
                 [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
                   return market::movers::crypto(market, static_cast<std::size_t>(number_arg(args, "top", 5, 1, 20)),
                                                 market.now());
                 }});
  tools.add(plain("get_market_overview", "Indices, breadth, sectors and market status.", "Reading the broader market",
                  [&market](const ToolContext& context, Seconds now) {
                    return market::dashboard::overview(market, now, context.lang);
                  }));
  tools.add(plain("get_sector_performance", "Average day change of each sector.", "Reading sector performance",
                  [&market](const ToolContext&, Seconds now) {
                    return Json{{"sectors", market::dashboard::sector_performance(market, now)}};
                  }));
  tools.add(plain("get_market_state", "Whether the US stock market is open, and its next open and close.",
                  "Checking market state", [&market](const ToolContext& context, Seconds now) {
                    return market::hours::stock_status(market, now, context.lang);
                  }));
  tools.add(plain("get_economic_calendar", "US macro releases from last week to next month.",
                  "Checking the macro calendar", [&market](const ToolContext& context, Seconds now) {
                    return Json{{"events", market::events::economic_calendar(market, now, context.lang)}};
                  }));
  tools.add(plain("get_fed_calendar", "Federal Reserve meetings, the policy rate and the last decision.",
                  "Checking the Fed calendar", [&market](const ToolContext&, Seconds now) {
                    return market::events::fomc_schedule(market, now);
                  }));
  tools.add(plain("get_yield_curve", "US Treasury yields by tenor.", "Reading the yield curve",
                  [&market](const ToolContext&, Seconds now) {
                    return Json{{"yields", market::dashboard::treasury_yields(market, now)}};
                  }));
  tools.add(plain("get_macro_indicators", "Macro dashboard: rates, inflation, growth, dollar and volatility.",
                  "Reading macro indicators", [&market](const ToolContext&, Seconds now) {
                    return market::panels::macro(market, now);
                  }));
  tools.add(plain("get_earnings_calendar", "S&P 500 earnings reports from last week to the end of next week.",
                  "Checking earnings dates", [&market](const ToolContext&, Seconds now) {
                    return market::company::earnings_calendar(market, now);
                  }));
  tools.add(plain("get_crypto_market_summary", "The whole crypto market in figures.", "Reading the crypto market",
                  [&market](const ToolContext&, Seconds now) { return market::crypto::market_summary(market, now); }));
  tools.add(Tool{"get_unusual_options", "Unusual options alerts across the market.",
                 object_schema({{"limit", integer_param("Rows", 1, 50)}}), labelled("Scanning unusual options"),
                 [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
                   return market::flow::market_flow(
                       market, static_cast<std::size_t>(number_arg(args, "limit", 10, 1, 50)), market.now());
                 }});
  tools.add(Tool{"get_dark_pool", "Recent dark pool prints across the market.",
                 object_schema({{"limit", integer_param("Rows", 1, 50)}}), labelled("Checking dark pool activity"),
                 [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
                   return market::flow::dark_pool(
                       market, static_cast<std::size_t>(number_arg(args, "limit", 10, 1, 50)), market.now());
                 }});
  tools.add(Tool{
      "screen_stocks", "S&P 500 stocks filtered by sector and ordered by the day's change.",
      object_schema({{"sector", string_param("Sector name, e.g. Technology (optional)")},
                     {"order", string_param("gainers (default) or losers")},
                     {"limit", integer_param("Rows", 1, 25)}}),
      labelled("Screening stocks"), [&market](const Json& args, const ToolContext&) -> util::Result<Json> {
        // The sector is matched case-insensitively as a substring, so "tech" matches "Technology";
        // an empty sector keeps every row.
        std::string sector = market::to_lower(text_arg(args, "sector"));
        // Only the exact value "losers" reverses the order; any other value ranks gainers.
        bool losers = text_arg(args, "order") == "losers";
        auto board = market.board(market::Board::sp500, market.now());
        std::vector<const market::Quote*> rows;
        // The rows point into the board, which stays alive while they are used because `board`
        // holds it until the answer is built.
        for (const auto& q : *board)
          if (sector.empty() || market::to_lower(q.instrument->sector).find(sector) != std::string::npos)
            rows.push_back(&q);
        // Sorted by day change, highest first for gainers and lowest first for losers. The change
        // is recomputed on each comparison.
        std::sort(rows.begin(), rows.end(), [losers](const market::Quote* a, const market::Quote* b) {
          double ca = market::quotes::change_percent(*a), cb = market::quotes::change_percent(*b);
          return losers ? ca < cb : ca > cb;
        });
        // The limit defaults to 10, is kept between 1 and 25, and is applied only after sorting.
        std::size_t limit = static_cast<std::size_t>(number_arg(args, "limit", 10, 1, 25));
        Json out = Json::array();
        for (std::size_t i = 0; i < rows.size() && i < limit; ++i) {
          const auto& q = *rows[i];
          out.push_back({{"symbol", q.instrument->symbol},
                         {"name", q.instrument->short_name},
                         {"sector", q.instrument->sector},
                         {"price", market::format::price(q.snap.price)},
                         {"changePercent", market::quotes::change_percent(q)}});
        }
        // "matched" counts every row that passed the sector filter, not just those returned.
        return Json{{"results", out}, {"matched", rows.size()}};
      }});
}

}  // namespace

// Registers the market tools group by group, in this order: quotes, companies, technicals, news,
// then market-wide tools.
void add_market_tools(ToolRegistry& tools, market::MarketService& market) {
  add_quote_tools(tools, market);
  add_company_tools(tools, market);
  add_technical_tools(tools, market);
  add_news_tools(tools, market);
  add_market_wide_tools(tools, market);
}

}  // namespace vexa::server::assistant
