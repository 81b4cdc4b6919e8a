/*
 * Exercises the market routes in-process, with no network. Each Market builds a MarketService on a
 * fixed clock and registers its routes on a real http::Router through api::RouteTable, using an
 * authenticator that accepts any bearer token. It then sends each GET straight to the matched
 * handler. Most assertions compare one endpoint's answer with another's: quotes against bars,
 * movers against quotes, breadth and sectors against the heatmap. This checks that the endpoints
 * agree rather than that they return fixed values. Most tests share one static Market; holiday,
 * weekend and pre-market tests build their own with other clock instants.
 */
#include "market/routes/routes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "api/route_table.hpp"
#include "http/query.hpp"
#include "http/router.hpp"
#include "market/data/outlook.hpp"

namespace vexa::server::market {
namespace {

using Json = nlohmann::json;

// Every token names the same guest: the access rules themselves are checked against the real server.
class AnyTokenIsAGuest final : public auth::Authenticator {
 public:
  // The token is ignored and the same guest principal is returned on every call, so the "Bearer
  // any" header that get sets passes whatever session check the route table applies.
  std::optional<auth::Principal> authenticate(std::string_view) override {
    return auth::Principal{auth::User{"guest-1", std::nullopt, std::nullopt, "GUEST", 0}, "session-1"};
  }
};

// The market as the server runs it, with a clock that stands still, answering through the real router.
class Market {
 public:
  // Both create calls are unwrapped with value(), so a malformed clock string or a failed service
  // makes construction throw and the test stops there. Members are initialised in declaration
  // order (service_, authenticator_, router_), so all three exist before the body registers routes
  // against them.
  explicit Market(const char* clock) : service_(MarketService::create(parse_clock(clock).value()).value()) {
    api::RouteTable routes(router_, authenticator_);
    add_routes(routes, *service_);
  }

  // status is the HTTP code and text is the raw body, used for failure messages and substring
  // checks. body is the parsed JSON, or null when the text is not JSON, as with the HTML article
  // page.
  struct Answer {
    int status;
    Json body;
    std::string text;
  };

  // Builds the request by hand, matches its path on the router, copies the path parameters and
  // calls the handler directly. language, when given, becomes Accept-Language; the tests use it to
  // get Spanish messages.
  Answer get(const std::string& target, const char* language = nullptr) {
    http::Request request;
    request.method = "GET";
    request.set_target(target);
    request.headers.set("Authorization", "Bearer any");
    if (language) request.headers.set("Accept-Language", language);
    auto match = router_.match("GET", request.path);
    // An unmatched path answers 404 with a null body and runs no handler.
    if (!match.handler) return {404, nullptr, ""};
    request.params = match.params;
    http::Response response;
    try {
      // RefusedParameter carries a finished response. Catching it turns a rejected parameter into
      // the status and message a client would receive, instead of an exception escaping the test.
      response = (*match.handler)(request);
    } catch (http::RefusedParameter& refused) {
      response = std::move(refused.response);  // as the service answers it
    }
    // With exceptions disabled, invalid JSON gives a discarded value instead of throwing; it is
    // then mapped to null.
    Json body = Json::parse(response.body, nullptr, false);
    return {response.status, body.is_discarded() ? Json(nullptr) : body, response.body};
  }

  // Expects 200 and prints up to 300 characters of the body when that fails. The body is still
  // returned, so the test goes on with whatever came back.
  Json ok(const std::string& target) {
    Answer a = get(target);
    EXPECT_EQ(a.status, 200) << target << ": " << a.text.substr(0, 300);
    return a.body;
  }

  MarketService& service() { return *service_; }

 private:
  std::unique_ptr<MarketService> service_;
  AnyTokenIsAGuest authenticator_;
  http::Router router_;
};

// Tuesday 15 December 2026, 10:00 in New York: every market of the Americas and Europe is open.
Market& open_market() {
  // A function-local static, created on first use and shared by every test that calls open_market.
  // Any state the service keeps across requests is therefore shared between those tests.
  static Market m("fixed:2026-12-15T15:00:00Z");
  return m;
}

// get<double> throws on a null or non-numeric value, so a missing field fails the test instead of
// comparing as zero.
double num(const Json& j) { return j.get<double>(); }

TEST(MarketRoutes, EveryClassQuoteIsItsLastBar) {
  Market& m = open_market();
  Json stock = m.ok("/stocks/quote/AAPL");
  Json stock_bars = m.ok("/stocks/bars?symbol=AAPL&timeframe=5Min&range=1D");
  ASSERT_TRUE(stock_bars.is_array() && !stock_bars.empty());
  EXPECT_EQ(num(stock["price"]), num(stock_bars.back()["close"]));
  Json daily = m.ok("/stocks/bars?symbol=AAPL&timeframe=1Day&range=1M");
  EXPECT_EQ(num(stock["price"]), num(daily.back()["close"]));
  // The second-to-last daily bar is the previous session, so its close must be the quote's
  // previousClose.
  EXPECT_EQ(num(stock["previousClose"]), num(daily[daily.size() - 2]["close"]));
  // change and changePercent are derived from price and previousClose. For example, price 110 and
  // previousClose 100 give change 10 and changePercent 10.
  EXPECT_NEAR(num(stock["change"]), num(stock["price"]) - num(stock["previousClose"]), 1e-6);
  EXPECT_NEAR(num(stock["changePercent"]), num(stock["change"]) / num(stock["previousClose"]) * 100, 1e-3);
  EXPECT_EQ(num(stock["high"]), num(daily.back()["high"]));

  Json crypto = m.ok("/crypto/prices?symbols=BTC-USD");
  // Crypto bars take start and end dates instead of a range. In the next call, 1Day with start
  // equal to end returns the single prior-day bar, whose close must match the quote's prevDailyBar
  // c.
  Json crypto_bars = m.ok("/crypto/bars?symbol=BTC-USD&timeframe=5Min&start=2026-12-14&end=2026-12-15");
  EXPECT_EQ(num(crypto["BTC-USD"]["price"]), num(crypto_bars.back()["close"]));
  EXPECT_EQ(
      num(crypto["BTC-USD"]["prevDailyBar"]["c"]),
      num(m.ok("/crypto/bars?symbol=BTC-USD&timeframe=1Day&start=2026-12-14&end=2026-12-14")[0]["close"]));

  Json fx = m.ok("/forex/quotes?pairs=EURUSD");
  Json fx_bars =
      m.ok("/forex/timeseries?pair=EURUSD&interval=minute&start_date=2026-12-14&end_date=2026-12-15");
  // The forex quote's mid equals the last minute close, and the spread places bid strictly below
  // it and ask strictly above it.
  EXPECT_EQ(num(fx["EURUSD"]["mid"]), num(fx_bars["data"].back()["close"]));
  EXPECT_LT(num(fx["EURUSD"]["bid"]), num(fx["EURUSD"]["mid"]));
  EXPECT_GT(num(fx["EURUSD"]["ask"]), num(fx["EURUSD"]["mid"]));

  Json gold = m.ok("/commodities/quotes?symbols=GC=F");
  Json gold_bars =
      m.ok("/commodities/timeseries?symbol=GC=F&interval=hourly&start_date=2026-12-14&end_date=2026-12-15");
  EXPECT_EQ(num(gold["GC=F"]["price"]), num(gold_bars["data"].back()["close"]));
  EXPECT_TRUE(gold_bars["data"].back().contains("date"));
}

// Keyed quote endpoints answer each resolved symbol under the exact spelling the client sent.
// Unknown symbols are left out rather than failing the whole request.
TEST(MarketRoutes, KeyedQuotesAnswerUnderTheAskedSpelling) {
  Market& m = open_market();
  Json crypto = m.ok("/crypto/prices?symbols=BTC,ETH/USDT,NOPE");
  EXPECT_TRUE(crypto.contains("BTC"));
  EXPECT_TRUE(crypto.contains("ETH/USDT"));
  EXPECT_FALSE(crypto.contains("NOPE"));
  // A bare BTC resolves to the same instrument as BTC-USD, so both give the same price.
  EXPECT_EQ(num(crypto["BTC"]["price"]), num(m.ok("/crypto/prices?symbols=BTC-USD")["BTC-USD"]["price"]));
  Json commodities = m.ok("/commodities/quotes?symbols=GC,CL=F");
  EXPECT_TRUE(commodities.contains("GC") && commodities.contains("CL=F"));
}

TEST(MarketRoutes, BadInputGetsClearErrors) {
  Market& m = open_market();
  struct Case {
    const char* target;
    int status;
  } cases[] = {
      {"/stocks/quote/NOSUCHCO", 404},
      {"/stocks/bars?timeframe=1Day&range=1M", 400},
      {"/stocks/bars?symbol=AAPL&timeframe=2Min&range=1M", 400},
      {"/stocks/bars?symbol=AAPL&timeframe=1Day&range=7Q", 400},
      {"/stocks/bars?symbol=AAPL&timeframe=1Min&range=5Y", 400},
      {"/crypto/bars?symbol=BTC-USD&timeframe=1Day&start=yesterday", 400},
      {"/crypto/bars?symbol=BTC-USD&timeframe=1Day&start=2026-12-10&end=2026-12-01", 400},
      {"/crypto/prices", 400},
      {"/assets/search?q=a&type=bonds", 400},
      {"/movers/premarket?direction=sideways", 400},
      {"/insider/by-name?name=%3Cscript%3E", 400},
      {"/stocks/fundamentals/SPY", 400},
  };
  // Each case must match its status and carry a message field. The cases cover an unknown symbol
  // (404), a missing symbol, an unsupported timeframe or range, a 1Min timeframe over 5Y, an
  // unparsable date, start after end, missing symbols, an unknown type or direction, a name
  // containing markup, and fundamentals for SPY.
  for (const auto& c : cases) {
    auto a = m.get(c.target);
    EXPECT_EQ(a.status, c.status) << c.target;
    EXPECT_TRUE(a.body.contains("message")) << c.target;
  }
  // Error messages follow Accept-Language: with es, the same 404 carries Spanish text.
  auto spanish = m.get("/stocks/quote/NOSUCHCO", "es");
  EXPECT_EQ(spanish.body["message"], "Símbolo desconocido: NOSUCHCO");
}

TEST(MarketRoutes, MoversAreSortedAndAgreeWithQuotes) {
  Market& m = open_market();
  Json movers = m.ok("/movers/stocks?top=8");
  ASSERT_EQ(movers["gainers"].size(), 8u);
  ASSERT_EQ(movers["losers"].size(), 8u);
  // Gainers descend by percent_change and losers ascend, so index 0 of each list holds its
  // extreme.
  for (std::size_t k = 1; k < 8; ++k) {
    EXPECT_GE(num(movers["gainers"][k - 1]["percent_change"]), num(movers["gainers"][k]["percent_change"]));
    EXPECT_LE(num(movers["losers"][k - 1]["percent_change"]), num(movers["losers"][k]["percent_change"]));
  }
  // Each mover row must repeat the price and percent change served by the quote route for that
  // symbol.
  for (const auto* list : {&movers["gainers"], &movers["losers"]})
    for (const auto& row : *list) {
      Json quote = m.ok("/stocks/quote/" + row["symbol"].get<std::string>());
      EXPECT_EQ(num(row["price"]), num(quote["price"])) << row["symbol"];
      EXPECT_EQ(num(row["percent_change"]), num(quote["changePercent"])) << row["symbol"];
    }
  // Nothing outside the lists moved more than they did.
  Json heatmap = m.ok("/heatmap/sector?market=sp500");
  // No sp500 heatmap tile may lie above the top gainer or below the bottom loser.
  double top = num(movers["gainers"][0]["percent_change"]),
         bottom = num(movers["losers"][0]["percent_change"]);
  for (const auto& tile : heatmap["tiles"]) {
    EXPECT_LE(num(tile["changePct"]), top);
    EXPECT_GE(num(tile["changePct"]), bottom);
  }
  Json coins = m.ok("/movers/crypto?top=5");
  Json prices = m.ok("/crypto/prices?symbols=" + coins["gainers"][0]["symbol"].get<std::string>());
  // The prices answer is keyed by the asked symbol, so begin().value() is its only entry.
  EXPECT_EQ(num(coins["gainers"][0]["percent_change"]), num(prices.begin().value()["todaysChangePerc"]));
  // exchange=MC restricts the movers to symbols ending in .MC.
  Json spain = m.ok("/movers/stocks?top=5&exchange=MC");
  for (const auto& row : spain["gainers"]) EXPECT_TRUE(row["symbol"].get<std::string>().ends_with(".MC"));
}

TEST(MarketRoutes, HeatmapTilesAgreeWithQuotesAndCatalogueCaps) {
  Market& m = open_market();
  Json heatmap = m.ok("/heatmap/sector?market=sp500");
  EXPECT_EQ(heatmap["market"], "sp500");
  EXPECT_FALSE(heatmap["unavailable"].get<bool>());
  const auto& tiles = heatmap["tiles"];
  // There is one tile per member of the service's sp500 board.
  EXPECT_EQ(tiles.size(), m.service().members(Board::sp500).size());
  for (const char* symbol : {"AAPL", "JPM", "XOM", "BRK.B"}) {
    const Json* tile = nullptr;
    for (const auto& t : tiles)
      if (t["symbol"] == symbol) tile = &t;
    ASSERT_NE(tile, nullptr) << symbol;
    Json quote = m.ok(std::string("/stocks/quote/") + symbol);
    EXPECT_EQ(num((*tile)["price"]), num(quote["price"]));
    EXPECT_EQ(num((*tile)["changePct"]), num(quote["changePercent"]));
    // Dividing cap by price gives a share count. The tolerance is one millionth of the catalogue's
    // count, so only the price may differ between tile and catalogue.
    const Instrument* in = m.service().catalogue().find(symbol);
    // Size = the catalogue's shares (its capitalisation at its reference price) at today's price.
    EXPECT_NEAR(num((*tile)["marketCap"]) / num((*tile)["price"]), in->market_cap / in->price,
                in->market_cap / in->price * 1e-6);
  }
  // A limit of 500 is capped at 100 tiles, with BTCUSD first; note that this spelling has no dash.
  Json crypto = m.ok("/heatmap/crypto?limit=500");
  EXPECT_EQ(crypto["tiles"].size(), 100u);
  EXPECT_EQ(crypto["tiles"][0]["symbol"], "BTCUSD");
  // A limit of 0 still returns one tile.
  EXPECT_EQ(m.ok("/heatmap/crypto?limit=0")["tiles"].size(), 1u);
  // A market without data answers 200 with unavailable true and no tiles, not an error.
  Json other = m.ok("/heatmap/sector?market=ftse");
  EXPECT_TRUE(other["unavailable"].get<bool>());
  EXPECT_TRUE(other["tiles"].empty());
}

TEST(MarketRoutes, OverviewSectorsAndBreadthFollowTheHeatmap) {
  Market& m = open_market();
  Json overview = m.ok("/dashboard/market-overview");
  // Only the presence of each section is checked here; the lines below check some of them in
  // depth.
  for (const char* field :
       {"indices", "globalIndices", "globalMarketIndices", "tickerStocks", "crypto", "forex", "commodities",
        "treasuryYields", "sectorPerformance", "sectorMultiTimeframe", "marketBreadth", "marketStatus",
        "earningsCalendar", "economicCalendar", "politicianTrades", "news", "movers", "timestamp"})
    EXPECT_TRUE(overview.contains(field)) << field;
  for (const char* key : {"SPY", "QQQ", "DIA", "IWM"}) {
    const Json& s = overview["indices"][key];
    EXPECT_GT(num(s["latestTrade"]["p"]), 0) << key;
    EXPECT_TRUE(s["dailyBar"].contains("o") && s["prevDailyBar"].contains("c")) << key;
  }
  EXPECT_EQ(overview["marketStatus"]["status"], "open");
  Json heatmap = m.ok("/heatmap/sector?market=sp500");
  // Tiles with exactly zero change count as neither advancer nor decliner, while total counts
  // every tile.
  int up = 0, down = 0;
  for (const auto& t : heatmap["tiles"]) {
    up += num(t["changePct"]) > 0;
    down += num(t["changePct"]) < 0;
  }
  EXPECT_EQ(overview["marketBreadth"]["advancers"].get<int>(), up);
  EXPECT_EQ(overview["marketBreadth"]["decliners"].get<int>(), down);
  EXPECT_EQ(overview["marketBreadth"]["total"].get<std::size_t>(), heatmap["tiles"].size());
  // A sector's average is the mean of its tiles (under the sector names the performance views use).
  double tech = 0;
  int n = 0;
  for (const auto& t : heatmap["tiles"])
    if (t["sector"] == "Technology") {
      tech += num(t["changePct"]);
      ++n;
    }
  bool found = false;
  for (const auto& s : overview["sectorPerformance"])
    if (s["sector"] == "Technology") {
      found = true;
      // The 0.006 tolerance is just over half a hundredth, so an average rounded to two decimals
      // still passes.
      EXPECT_NEAR(num(s["avgChange"]), tech / n, 0.006);
      EXPECT_EQ(s["stockCount"].get<int>(), n);
    }
  EXPECT_TRUE(found);
  const Json& yields = overview["treasuryYields"];
  // There are five maturities. The spread is 10Y minus 2Y: for example, 2Y at 4.5 and 10Y at 4.2
  // give -0.3 and isInverted true.
  EXPECT_EQ(yields["yields"].size(), 5u);
  double two = 0, ten = 0;
  for (const auto& y : yields["yields"]) {
    if (y["maturity"] == "2Y") two = num(y["rate"]);
    if (y["maturity"] == "10Y") ten = num(y["rate"]);
  }
  EXPECT_NEAR(num(yields["spread2Y10Y"]), ten - two, 1e-9);
  EXPECT_EQ(yields["isInverted"].get<bool>(), ten < two);
  // The lighter prices route must report the same SPY trade price as the full overview.
  Json prices = m.ok("/dashboard/prices");
  EXPECT_EQ(prices["indices"]["SPY"]["latestTrade"]["p"], overview["indices"]["SPY"]["latestTrade"]["p"]);
}

TEST(MarketRoutes, SearchFindsBySymbolNameAndAlias) {
  Market& m = open_market();
  struct Case {
    const char* query;
    const char* first;
  } cases[] = {{"AAPL", "AAPL"},         {"apple", "AAPL"},       {"SPX", "^GSPC"},       {"ibex", "^IBEX"},
               {"bitcoin", "BTC-USD"},   {"eth", "ETH-USD"},      {"oro", "GC=F"},        {"gold", "GC=F"},
               {"telefonica", "TEF.MC"}, {"EUR/USD", "EURUSD=X"}, {"tencent", "0700.HK"}, {"nvidia", "NVDA"}};
  // The first result must be the expected symbol. The cases cover exact tickers, lower-case
  // company names, index aliases, a Spanish commodity word, an unaccented name and a slash-written
  // pair.
  for (const auto& c : cases) {
    Json r = m.ok(std::string("/assets/search?q=") + c.query);
    ASSERT_FALSE(r["results"].empty()) << c.query;
    EXPECT_EQ(r["results"][0]["symbol"], c.first) << c.query;
  }
  // A type filter with limit 8 returns exactly 8 results, all CRYPTO.
  Json only_crypto = m.ok("/assets/search?q=s&type=crypto&limit=8");
  EXPECT_EQ(only_crypto["results"].size(), 8u);
  for (const auto& r : only_crypto["results"]) EXPECT_EQ(r["type"], "CRYPTO");
  // An empty query and a query with no match both answer 200 with empty results.
  EXPECT_TRUE(m.ok("/assets/search?q=")["results"].empty());
  EXPECT_TRUE(m.ok("/assets/search?q=zzqqxx")["results"].empty());
}

TEST(MarketRoutes, RegionsCalendarAndStatuses) {
  Market& m = open_market();
  Json regions = m.ok("/market-calendar/regions");
  std::map<std::string, Json> by_code;
  // Regions are keyed by code, and exactly four must exist.
  for (const auto& r : regions["regions"]) by_code[r["code"]] = r;
  ASSERT_EQ(by_code.size(), 4u);
  // Times are minutes after midnight UTC: 870 is 14:30, 1260 is 21:00 and 480 is 08:00.
  EXPECT_EQ(by_code["US"]["openUtcMinutes"], 870);
  EXPECT_EQ(by_code["US"]["closeUtcMinutes"], 1260);
  EXPECT_EQ(by_code["EU"]["openUtcMinutes"], 480);
  EXPECT_TRUE(by_code["US"]["todayHoliday"].is_null());
  std::set<std::string> codes;
  for (const auto& x : by_code["EU"]["exchanges"]) codes.insert(x["code"]);
  EXPECT_TRUE(codes.contains("BME") && codes.contains("XETRA") && codes.contains("LSE"));
  EXPECT_EQ(m.ok("/stocks/market-status")["market"], "open");
  EXPECT_EQ(m.ok("/forex/status")["market"], "open");

  // A second Market on a holiday instant. The lambda returns the US region, or a null Json when
  // none is found.
  Market thanksgiving("fixed:2026-11-26T16:00:00Z");
  auto us = [](const Json& body) {
    for (const auto& r : body["regions"])
      if (r["code"] == "US") return r;
    return Json();
  };
  EXPECT_EQ(us(thanksgiving.get("/market-calendar/regions").body)["todayHoliday"]["name"],
            "Thanksgiving Day");
  // Holiday names are localised like error messages.
  EXPECT_EQ(us(thanksgiving.get("/market-calendar/regions", "es").body)["todayHoliday"]["name"],
            "Día de Acción de Gracias");
  EXPECT_EQ(thanksgiving.ok("/stocks/market-status")["market"], "closed");
  EXPECT_EQ(thanksgiving.ok("/stocks/market-status")["holiday"]["name"], "Thanksgiving Day");
}

TEST(MarketRoutes, ClosedMarketsHoldTheirQuotes) {
  Market saturday("fixed:2026-12-19T12:00:00Z");
  Market sunday("fixed:2026-12-20T12:00:00Z");
  // A US stock, a Madrid stock, a forex pair and a commodity must show the same price on both
  // weekend days. The price lambda reads price from a quote body, or mid or price from the single
  // entry of a keyed answer.
  for (const char* target : {"/stocks/quote/MSFT", "/stocks/quote/SAN.MC", "/forex/quotes?pairs=USDJPY",
                             "/commodities/quotes?symbols=CL=F"}) {
    Json a = saturday.ok(target), b = sunday.ok(target);
    auto price = [](const Json& body) {
      if (body.contains("price")) return body["price"];
      const Json& entry = body.begin().value();
      return entry.contains("mid") ? entry["mid"] : entry["price"];
    };
    EXPECT_EQ(price(a), price(b)) << target;
  }
  // Crypto keeps trading over the weekend, so its price differs between the two days.
  EXPECT_NE(saturday.ok("/crypto/prices?symbols=BTC-USD")["BTC-USD"]["price"],
            sunday.ok("/crypto/prices?symbols=BTC-USD")["BTC-USD"]["price"]);
  // A weekend chart of a day still shows the last session.
  EXPECT_FALSE(
      sunday
          .ok("/forex/timeseries?pair=EURUSD&interval=minute&start_date=2026-12-19&end_date=2026-12-20")
              ["data"]
          .empty());
}

TEST(MarketRoutes, PreMarketMoversOnlyWhileTheSessionRuns) {
  Market premarket("fixed:2026-12-15T12:30:00Z");  // 07:30 in New York
  Json up = premarket.ok("/movers/premarket?direction=up&limit=30&minPctChange=0.5");
  EXPECT_TRUE(up["window"]["available_now"].get<bool>());
  ASSERT_FALSE(up["data"].empty());
  // The first limit is larger than any percent change expected, so the first row passes the
  // descending check.
  double previous = 1e9;
  for (const auto& row : up["data"]) {
    EXPECT_EQ(row["session"], "premarket");
    EXPECT_GE(num(row["percent_change"]), 0.5);
    EXPECT_LE(num(row["percent_change"]), previous);
    previous = num(row["percent_change"]);
    EXPECT_EQ(num(row["price"]),
              num(premarket.ok("/stocks/quote/" + row["symbol"].get<std::string>())["price"]));
  }
  // IBEX is flagged as an unsupported exchange and returns no rows.
  Json ibex = premarket.ok("/movers/premarket?direction=up&exchange=IBEX");
  EXPECT_TRUE(ibex["window"]["unsupported_exchange"].get<bool>());
  EXPECT_TRUE(ibex["data"].empty());
  // At the open-session clock the pre-market window is closed. The data is empty, and server_et
  // shows the clock in Eastern time.
  Json later = open_market().ok("/movers/premarket?direction=up");
  EXPECT_FALSE(later["window"]["available_now"].get<bool>());
  EXPECT_TRUE(later["data"].empty());
  EXPECT_EQ(later["window"]["server_et"], "2026-12-15 10:00:00 ET");
}

TEST(MarketRoutes, UnusualVolumeAndYearExtremes) {
  Market& m = open_market();
  Json volume = m.ok("/movers/unusual-volume?limit=30&multiplier=2");
  EXPECT_TRUE(volume["available_now"].get<bool>());
  // With multiplier 2, every row's volume ratio is at least 2.
  for (const auto& row : volume["data"]) EXPECT_GE(num(row["vol_ratio"]), 2.0);
  Json highs = m.ok("/movers/52w-extremes?type=highs&limit=30");
  EXPECT_EQ(highs["lookback_days"], 252);
  for (const auto& row : highs["data"]) {
    // A 52-week high row lies at or below its high, by at most 3 percent; for example, price 97
    // against a high of 100 gives -3.
    EXPECT_LE(num(row["distance_pct"]), 0.0);
    EXPECT_GE(num(row["distance_pct"]), -3.0);
    EXPECT_LE(num(row["price"]), num(row["week52High"]));
  }
  Json tech = m.ok("/movers/52w-extremes?type=lows&limit=30&sector=tech");
  // sector=tech selects rows whose sector is Technology.
  for (const auto& row : tech["data"]) EXPECT_EQ(row["sector"], "Technology");
}

TEST(MarketRoutes, TechnicalsComeFromTheServedBars) {
  Market& m = open_market();
  Json summary = m.ok("/stocks/technical-summary?symbol=MSFT");
  Json bars = m.ok("/stocks/bars?symbol=MSFT&timeframe=1Day&range=1Y");
  // At least 50 daily bars are required before the indicators are compared.
  ASSERT_GE(bars.size(), 50u);
  double sum = 0;
  // Sums the last 20 closes, which must average to the summary's sma20 within one cent.
  for (std::size_t k = bars.size() - 20; k < bars.size(); ++k) sum += num(bars[k]["close"]);
  EXPECT_NEAR(num(summary["sma"]["sma20"]), sum / 20, 0.01);
  double rsi = num(summary["rsi"]["value"]);
  EXPECT_TRUE(rsi >= 0 && rsi <= 100);
  // For the other classes only the presence of the three indicator blocks is checked.
  for (const char* target :
       {"/forex/technical-summary?pair=EURUSD", "/crypto/technical-summary?symbol=BTC-USD",
        "/commodities/technical-summary?symbol=GC=F"}) {
    Json t = m.ok(target);
    EXPECT_TRUE(t.contains("rsi") && t.contains("macd") && t.contains("bbands")) << target;
  }
  Json structure = m.ok("/stocks/market-structure/AAPL?type=stock");
  for (const char* field : {"bias", "biasReason", "currentPrice", "structureBreaks", "swingHighs",
                            "swingLows", "fairValueGaps", "previousLevels"})
    EXPECT_TRUE(structure.contains(field)) << field;
}

TEST(MarketRoutes, CompanyDetails) {
  Market& m = open_market();
  Json f = m.ok("/stocks/fundamentals/AAPL");
  EXPECT_GT(num(f["keyStats"]["marketCap"]), 0);
  ASSERT_GE(f["financials"].size(), 4u);
  EXPECT_EQ(f["company"]["exchange"], "XNAS");
  Json e = m.ok("/stocks/AAPL/earnings");
  ASSERT_FALSE(e["history"].empty());
  // History runs newest first. Dates are compared as strings, which orders them only when they
  // share one fixed-width year-first form.
  EXPECT_GT(e["history"][0]["date"].get<std::string>(), e["history"][1]["date"].get<std::string>());
  EXPECT_GT(e["nextEarnings"]["date"].get<std::string>(), std::string("2026-12-15"));
  Json r = m.ok("/stocks/AAPL/ratings");
  const Json& counts = r["ratings"];
  // The five rating buckets must add up to totalAnalysts.
  EXPECT_EQ(counts["strongBuy"].get<int>() + counts["buy"].get<int>() + counts["hold"].get<int>() +
                counts["sell"].get<int>() + counts["strongSell"].get<int>(),
            counts["totalAnalysts"].get<int>());
  Json filings = m.ok("/stocks/AAPL/filings?limit=20");
  ASSERT_TRUE(filings.is_array());
  EXPECT_LE(filings.size(), 20u);
  Json trades = m.ok("/stocks/AAPL/politician-trades?limit=10");
  ASSERT_TRUE(trades.is_array());
  for (const auto& t : trades) {
    EXPECT_EQ(t["ticker"], "AAPL");
    EXPECT_EQ(t["officialName"], t["politician"]);
  }
}

TEST(MarketRoutes, FeedsPanelsAndCalendarsAnswerTheirForms) {
  Market& m = open_market();
  for (const char* target : {"/uw/market-flow?limit=25", "/uw/market-tide", "/uw/market-darkpool?limit=25",
                             "/uw/oi-change?limit=25"}) {
    Json feed = m.ok(target);
    EXPECT_TRUE(feed["available"].get<bool>()) << target;
    EXPECT_TRUE(feed["data"].is_array()) << target;
    EXPECT_LE(feed["data"].size(), 25u) << target;
  }
  Json oi_change = m.ok("/uw/oi-change?limit=5");
  // Each option symbol must contain a C or a P.
  for (const auto& row : oi_change["data"]) {
    std::string option = row["option_symbol"];
    EXPECT_TRUE(option.find('C') != std::string::npos || option.find('P') != std::string::npos);
  }
  for (const char* target : {"/macro/dashboard", "/eia/dashboard", "/onchain/dashboard"}) {
    Json panel = m.ok(target);
    EXPECT_TRUE(panel["asOf"].is_string()) << target;
  }
  EXPECT_TRUE(m.ok("/dashboard/fomc-schedule")["nextMeeting"].contains("date"));
  EXPECT_TRUE(m.ok("/dashboard/economic-calendar").is_array());
  EXPECT_TRUE(m.ok("/dashboard/ipos")["ipos"].is_array());
  EXPECT_TRUE(m.ok("/dashboard/dividends")["dividends"].is_array());
  Json markets = m.ok("/dashboard/prediction-markets?limit=40");
  ASSERT_TRUE(markets.is_array());
  // outcomePrices is a JSON string holding an array, so it is parsed a second time; invalid text
  // would throw here.
  for (const auto& p : markets) EXPECT_TRUE(Json::parse(p["outcomePrices"].get<std::string>()).is_array());
  Json fear = m.ok("/dashboard/crypto-sentiment");
  int value = fear["fearGreedIndex"]["value"];
  EXPECT_TRUE(value >= 0 && value <= 100);
  Json shorts = m.ok("/finra/short-volume?symbol=SPY&days=30");
  // days=30 yields exactly 30 entries in the series.
  EXPECT_EQ(shorts["series"].size(), 30u);
  EXPECT_TRUE(m.ok("/insider/aggregated?symbol=AAPL&days=90")["summary"].contains("netValue"));
  Json bundle = m.ok("/uw/ticker/AAPL/bundle?limit=25");
  for (const char* part : {"flow", "optionsVolume", "darkpool", "gex", "maxPain"})
    EXPECT_TRUE(bundle[part]["available"].get<bool>()) << part;
  // A Madrid ticker has no options flow, so its flow part reports unavailable.
  Json foreign = m.ok("/uw/ticker/SAN.MC/bundle");
  EXPECT_FALSE(foreign["flow"]["available"].get<bool>());
}

TEST(MarketRoutes, NewsFollowsTheMoves) {
  Market& m = open_market();
  Json feed = m.ok("/news/feed?limit=200&sinceHours=168");
  ASSERT_FALSE(feed["news"].empty());
  // "9999" sorts after any date string, so the first item passes the descending check.
  std::string previous = "9999";
  for (const auto& item : feed["news"]) {
    EXPECT_LE(item["created_at"].get<std::string>(), previous);
    previous = item["created_at"];
    EXPECT_LE(item["created_at"].get<std::string>(), std::string("2026-12-15T15:00:00Z"));
    double score = num(item["sentiment_score"]);
    // Bands split at plus and minus 0.3, exclusive: 0.31 is bullish, -0.31 bearish, and 0.3
    // neutral.
    EXPECT_EQ(item["sentiment_band"], score > 0.3 ? "bullish" : score < -0.3 ? "bearish" : "neutral");
  }
  // 0.3001 sits just above the bullish threshold, so every item returned must score above 0.3.
  Json bullish = m.ok("/news/feed?sentimentMin=0.3001&limit=50");
  for (const auto& item : bullish["news"]) EXPECT_GT(num(item["sentiment_score"]), 0.3);
  Json tier1 = m.ok("/news/feed?sourceTier=1&limit=50");
  for (const auto& item : tier1["news"]) EXPECT_EQ(item["source_tier"], 1);
  Json timeline = m.ok("/news/sentiment-timeline?days=7");
  EXPECT_EQ(timeline["timeline"].size(), 7u);
  // The article behind an item's link.
  std::string url = feed["news"][0]["url"];
  std::string id = url.substr(url.rfind('/') + 1);
  auto page = m.get("/news/article/" + id);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.text.find("<h1>"), std::string::npos);
  // An id for a symbol that does not exist answers 404.
  EXPECT_EQ(m.get("/news/article/n-1-move-NOPE").status, 404);
}

TEST(MarketOutlook, StreamsIndicatorsThenTheSummaryThenDone) {
  // Calls the outlook generator directly, with the service's own clock and English. The first
  // event carries the indicators, the middle ones summary text, and the last one marks completion.
  auto events = outlook::events(open_market().service(), open_market().service().now(), text::Lang::en);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["type"], "data");
  EXPECT_EQ(events.front()["section"], "macro_indicators");
  for (const char* part : {"vix", "dxy", "treasuryYields", "breadth", "sectorPerformance"})
    EXPECT_TRUE(events.front()["data"].contains(part)) << part;
  std::string text;
  // The summary chunks joined in order must form markdown with the heading and a VIX table row.
  for (std::size_t k = 1; k + 1 < events.size(); ++k) {
    EXPECT_EQ(events[k]["type"], "summary_chunk");
    text += events[k]["content"].get<std::string>();
  }
  EXPECT_EQ(events.back()["type"], "done");
  EXPECT_NE(text.find("## Daily Market Outlook"), std::string::npos);
  EXPECT_NE(text.find("| VIX |"), std::string::npos);
}

}  // namespace
}  // namespace vexa::server::market
