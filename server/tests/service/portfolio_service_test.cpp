// The portfolio (holdings, transactions, valuation, performance and risk) against the real server, on a
// fixed market clock so that prices and closes are known.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

// Passed to the server as a fixed clock, so quotes and bars are the same on every run. today below
// must hold this value's date.
constexpr const char* market_now = "2026-06-17T15:00:00Z";  // a Wednesday, US market open
// Serves as the end of every bar query, and as the key of the running session removed from the
// closes.
constexpr const char* today = "2026-06-17";

// One server per suite and a fresh guest per test, as in the notes suite. The user id is kept so
// tests can count that guest's rows directly in the database.
class Portfolio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer(ServerOptions{.extra_args = {"--clock", std::string("fixed:") + market_now}});
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    json guest = new_guest(client());
    token_ = guest["accessToken"];
    user_id_ = guest["user"]["id"];
  }

  static HttpClient client() { return server_->client(); }
  static HttpResponse call_as(const std::string& token, const std::string& method, const std::string& target,
                              const std::optional<json>& body = {}) {
    HeaderList headers = bearer(token);
    headers.emplace_back("Content-Type", "application/json");
    return client().request(method, target, headers,
                            body ? std::optional<std::string>(body->dump()) : std::nullopt);
  }
  HttpResponse call(const std::string& method, const std::string& target, const std::optional<json>& body = {}) {
    return call_as(token_, method, target, body);
  }
  // Reading the default portfolio creates it on first use. A missing id gives an empty string, so
  // the failure shows up in the next request instead of as a thrown exception.
  std::string portfolio_id() {
    auto r = call("GET", "/portfolio/default");
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json().value("id", "");
  }
  json add(const std::string& pid, const json& body) {
    auto r = call("POST", "/portfolio/" + pid + "/holdings", body);
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json();
  }
  json quote(const std::string& symbol) {
    auto r = call("GET", "/stocks/quote/" + symbol);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json();
  }
  // Daily closes of a symbol as the market's bars answer them, by date.
  std::map<std::string, double> closes(const std::string& symbol, const std::string& from) {
    auto r = call("GET", "/stocks/bars?symbol=" + symbol + "&timeframe=1Day&start=" + from + "&end=" + today);
    EXPECT_EQ(r.status, 200) << r.body;
    std::map<std::string, double> out;
    json bars = r.json().contains("bars") ? r.json()["bars"] : r.json();
    if (bars.is_object() && bars.contains(symbol)) bars = bars[symbol];
    for (const auto& b : bars) {
      // Bar times are read as Unix seconds, and a missing or non-numeric time becomes 0.
      std::int64_t t = b["time"].is_number() ? b["time"].get<std::int64_t>() : 0;
      std::time_t tt = t;
      char buf[16];
      // gmtime turns each time into a UTC date. That date is the same key as the dates of the
      // performance points.
      std::strftime(buf, sizeof buf, "%Y-%m-%d", std::gmtime(&tt));
      // The close is read from either close or c, whichever the bar carries.
      out[buf] = b.contains("close") ? b["close"].get<double>() : b["c"].get<double>();
    }
    return out;
  }

  static TestServer* server_;
  std::string token_;
  std::string user_id_;
};
TestServer* Portfolio::server_ = nullptr;

TEST_F(Portfolio, TheDefaultPortfolioIsMadeOnceOnTheFirstRead) {
  std::vector<std::thread> readers;
  std::vector<std::string> ids(4);
  // Four threads make the guest's first read at once, racing to create the default portfolio.
  for (int i = 0; i < 4; ++i) readers.emplace_back([&, i] { ids[i] = portfolio_id(); });
  for (auto& t : readers) t.join();
  for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
  // The row count in the server's database shows that exactly one portfolio was created, not
  // merely that the four answers agree.
  EXPECT_EQ(count_rows(server_->data_dir(), "SELECT 1 FROM portfolios WHERE user_id = '" + user_id_ + "'"), 1);
  auto p = call("GET", "/portfolio/" + ids[0]);
  ASSERT_EQ(p.status, 200) << p.body;
  EXPECT_EQ(p.json()["holdings"], json::array());
  EXPECT_TRUE(p.json()["name"].is_string());
}

TEST_F(Portfolio, AHoldingAddedWithADatedBuyKeepsItsQuantityAndIsValuedAtTheMarketPrice) {
  std::string pid = portfolio_id();
  // What the Add Holding dialog sends: the holding, then the BUY as a record of the same purchase.
  json h = add(pid, json{{"symbol", "AAPL"}, {"name", "Apple"}, {"type", "STOCK"}, {"quantity", 10}, {"avgPrice", 150}});
  std::string hid = h["id"];
  auto buy = call("POST", "/portfolio/" + pid + "/holdings/" + hid + "/transactions",
                  json{{"type", "BUY"}, {"quantity", 10}, {"price", 150}, {"date", "2026-01-05"}});
  ASSERT_EQ(buy.status, 201) << buy.body;

  json holdings = call("GET", "/portfolio/" + pid).json()["holdings"];
  ASSERT_EQ(holdings.size(), 1u);
  json a = holdings[0];
  // The BUY that records the purchase does not add to it again: the quantity stays 10, not 20, and
  // the cost stays 150.
  EXPECT_EQ(a["quantity"], 10);
  EXPECT_EQ(a["avgCost"], 150);
  EXPECT_EQ(a["assetType"], "STOCK");
  // The first buy date comes from the transaction, not from when the holding was added.
  EXPECT_EQ(a["firstBuyDate"], "2026-01-05");
  json q = quote("AAPL");
  double price = q["price"];
  EXPECT_EQ(a["currentPrice"], price);
  // Market value is price times quantity, rounded to cents. For example, a price of 201.234 gives
  // 2012.34.
  EXPECT_NEAR(a["marketValue"].get<double>(), std::round(price * 10 * 100) / 100, 1e-9);
  // The cost basis is 10 × 150 = 1500.
  EXPECT_NEAR(a["unrealizedPL"].get<double>(), a["marketValue"].get<double>() - 1500, 1e-9);
  EXPECT_NEAR(a["unrealizedPLPercent"].get<double>(), (a["marketValue"].get<double>() - 1500) / 1500 * 100, 1e-4);
  // Per unit, as the quote's own change.
  EXPECT_EQ(a["dayChange"], q["change"]);
  EXPECT_EQ(a["dayChangePercent"], q["changePercent"]);

  auto txs = call("GET", "/portfolio/" + pid + "/holdings/" + hid + "/transactions");
  ASSERT_EQ(txs.status, 200);
  // Only the one BUY is recorded.
  ASSERT_EQ(txs.json().size(), 1u);
  EXPECT_EQ(txs.json()[0]["type"], "BUY");
  EXPECT_EQ(txs.json()[0]["quantity"], 10);
  EXPECT_EQ(txs.json()[0]["date"], "2026-01-05");
  // The dashboard widget's list carries the same figures.
  EXPECT_EQ(call("GET", "/portfolio/" + pid + "/holdings").json(), holdings);
}

TEST_F(Portfolio, HeaderFiguresAddUpToTheCent) {
  std::string pid = portfolio_id();
  // Quantities and costs a float sum would get wrong; one holding without a cost.
  add(pid, json{{"symbol", "MSFT"}, {"type", "STOCK"}, {"quantity", 0.1}, {"avgPrice", 0.2}});
  // Given in lower case with the quantity as a string. The expectations show it stored as a -USD
  // pair and the quantity read as a number.
  add(pid, json{{"symbol", "btc"}, {"type", "CRYPTO"}, {"quantity", "0.00012345"}, {"avgPrice", 60000.5}});
  // No type and no avgPrice: the expected cost is 0.
  add(pid, json{{"symbol", "NVDA"}, {"quantity", 3}});
  json holdings = call("GET", "/portfolio/" + pid).json()["holdings"];
  ASSERT_EQ(holdings.size(), 3u);
  struct Expect {
    std::string symbol;
    double quantity;
    double cost;
  };
  // Holdings are expected back in the order they were added.
  const Expect expected[] = {{"MSFT", 0.1, 0.2}, {"BTC-USD", 0.00012345, 60000.5}, {"NVDA", 3, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    const json& h = holdings[i];
    EXPECT_EQ(h["symbol"], expected[i].symbol);
    EXPECT_EQ(h["quantity"], expected[i].quantity);
    EXPECT_EQ(h["avgCost"], expected[i].cost);
    double price = h["currentPrice"];
    // Values are compared in whole cents so float error does not matter. For example, 0.2 × 0.1 ×
    // 100 is 2.0000000000000004, which rounds to 2 cents.
    long value_cents = std::lround(price * expected[i].quantity * 100);
    long cost_cents = std::lround(expected[i].cost * expected[i].quantity * 100);
    EXPECT_EQ(std::lround(h["marketValue"].get<double>() * 100), value_cents) << h;
    EXPECT_EQ(std::lround(h["unrealizedPL"].get<double>() * 100), value_cents - cost_cents) << h;
    // With no cost the percent is 0 rather than the result of dividing by zero.
    if (cost_cents == 0) {
      EXPECT_EQ(h["unrealizedPLPercent"], 0) << h;
    }
    EXPECT_TRUE(h["dayChange"].is_number() && h["dayChangePercent"].is_number());
  }
  EXPECT_EQ(holdings[1]["assetType"], "CRYPTO");
  // Without any BUY the holding dates from when it was added.
  EXPECT_EQ(holdings[2]["firstBuyDate"], holdings[2]["createdAt"]);

  // Edits change only what they carry.
  std::string hid = holdings[2]["id"];
  // Quantity is left out of the PATCH and must keep its value of 3.
  auto edited = call("PATCH", "/portfolio/" + pid + "/holdings/" + hid, json{{"avgCost", 100.25}, {"notes", "core"}});
  ASSERT_EQ(edited.status, 200) << edited.body;
  EXPECT_EQ(edited.json()["quantity"], 3);
  EXPECT_EQ(edited.json()["avgCost"], 100.25);
  EXPECT_EQ(edited.json()["notes"], "core");
  EXPECT_EQ(call("DELETE", "/portfolio/" + pid + "/holdings/" + hid).status, 200);
  // The holding is gone, so a second delete finds nothing.
  EXPECT_EQ(call("DELETE", "/portfolio/" + pid + "/holdings/" + hid).status, 404);
  EXPECT_EQ(call("GET", "/portfolio/" + pid).json()["holdings"].size(), 2u);
}

TEST_F(Portfolio, BadInputAndOtherUsersIdsAreRefusedAndNothingIsWritten) {
  std::string pid = portfolio_id();
  // The holding of 10 that the duplicate case and the oversized SELL case rely on.
  std::string hid = add(pid, json{{"symbol", "AAPL"}, {"type", "STOCK"}, {"quantity", 10}, {"avgPrice", 150}})["id"];
  json other = new_guest(client());
  std::string other_token = other["accessToken"];
  std::string other_pid = call_as(other_token, "GET", "/portfolio/default").json()["id"];
  std::string other_hid = call_as(other_token, "POST", "/portfolio/" + other_pid + "/holdings",
                                  json{{"symbol", "MSFT"}, {"quantity", 1}})
                              .json()["id"];

  const std::string holdings = "/portfolio/" + pid + "/holdings";
  const std::string txs = holdings + "/" + hid + "/transactions";
  // Builds a valid BUY and lets the patch override fields. A null date in the patch replaces the
  // date with null rather than removing the key.
  auto tx = [](json patch) {
    json body{{"type", "BUY"}, {"quantity", 1}, {"price", 10}, {"date", "2026-03-02"}};
    body.update(patch);
    return body;
  };
  struct Case {
    std::string method;
    std::string path;
    json body;
    int status;
    std::string code;
  };
  // None of these may write. A quantity of 1e308 is finite and still refused. The SELL of 10.5 is
  // refused because only 10 are held.
  const Case cases[] = {
      {"POST", holdings, {{"symbol", "TSLA"}, {"quantity", 0}}, 400, "invalid_quantity"},
      {"POST", holdings, {{"symbol", "TSLA"}, {"quantity", -5}}, 400, "invalid_quantity"},
      {"POST", holdings, {{"symbol", "TSLA"}, {"quantity", "NaN"}}, 400, "invalid_quantity"},
      {"POST", holdings, {{"symbol", "TSLA"}, {"quantity", 1e308}}, 400, "invalid_quantity"},
      {"POST", holdings, {{"symbol", "TSLA"}, {"quantity", "ten"}}, 400, "invalid_quantity"},
      {"POST", holdings, {{"symbol", "TSLA"}}, 400, "invalid_quantity"},
      {"POST", holdings, {{"symbol", "TSLA"}, {"quantity", 1}, {"avgPrice", -1}}, 400, "invalid_avgPrice"},
      {"POST", holdings, {{"symbol", "NOSUCHCO"}, {"quantity", 1}}, 404, "unknown_symbol"},
      {"POST", holdings, {{"symbol", "<script>"}, {"quantity", 1}}, 400, "invalid_symbol"},
      {"POST", holdings, {{"quantity", 1}}, 400, "symbol_required"},
      {"POST", holdings, {{"symbol", "AAPL"}, {"type", "CRYPTO"}, {"quantity", 1}}, 400, "type_mismatch"},
      {"POST", holdings, {{"symbol", "AAPL"}, {"type", "BONDS"}, {"quantity", 1}}, 400, "invalid_type"},
      {"POST", holdings, {{"symbol", "AAPL"}, {"quantity", 1}}, 409, "duplicate_symbol"},
      {"POST", holdings, {{"symbol", "TSLA"}, {"quantity", 1}, {"notes", std::string(2001, 'x')}}, 400,
       "notes_too_long"},
      {"PATCH", holdings + "/" + hid, {{"quantity", 0}}, 400, "invalid_quantity"},
      {"PATCH", holdings + "/" + hid, {{"avgCost", -3}}, 400, "invalid_avgCost"},
      {"POST", txs, tx({{"quantity", 0}}), 400, "invalid_quantity"},
      {"POST", txs, tx({{"quantity", -1}}), 400, "invalid_quantity"},
      {"POST", txs, tx({{"price", -1}}), 400, "invalid_price"},
      {"POST", txs, tx({{"fees", -0.5}}), 400, "invalid_fees"},
      {"POST", txs, tx({{"type", "HOLD"}}), 400, "invalid_type"},
      {"POST", txs, tx({{"date", "2025-13-40"}}), 400, "invalid_date"},
      {"POST", txs, tx({{"date", "2031-01-01"}}), 400, "future_date"},
      {"POST", txs, tx({{"date", nullptr}}), 400, "date_required"},
      {"POST", txs, tx({{"notes", std::string(5000, 'n')}}), 400, "notes_too_long"},
      {"POST", txs, tx({{"type", "SELL"}, {"quantity", 10.5}}), 400, "sell_exceeds_holding"},
      // Another user's portfolio or holding is not found; malformed ids are malformed.
      {"GET", "/portfolio/" + other_pid, nullptr, 404, "not_found"},
      {"GET", "/portfolio/" + other_pid + "/holdings", nullptr, 404, "not_found"},
      {"POST", "/portfolio/" + other_pid + "/holdings", {{"symbol", "TSLA"}, {"quantity", 1}}, 404, "not_found"},
      {"PATCH", "/portfolio/" + other_pid + "/holdings/" + other_hid, {{"quantity", 2}}, 404, "not_found"},
      {"PATCH", holdings + "/" + other_hid, {{"quantity", 2}}, 404, "not_found"},
      {"DELETE", "/portfolio/" + other_pid + "/holdings/" + other_hid, nullptr, 404, "not_found"},
      {"GET", "/portfolio/" + other_pid + "/holdings/" + other_hid + "/transactions", nullptr, 404, "not_found"},
      {"POST", "/portfolio/" + other_pid + "/holdings/" + other_hid + "/transactions", tx(json::object()), 404, "not_found"},
      {"GET", "/portfolio/" + other_pid + "/performance?timeframe=1M", nullptr, 404, "not_found"},
      {"GET", "/portfolio/" + other_pid + "/risk?days=90&benchmark=SPY", nullptr, 404, "not_found"},
      {"GET", "/portfolio/" + pid + "/performance?timeframe=1W", nullptr, 400, "invalid_timeframe"},
      {"GET", "/portfolio/" + pid + "/risk?days=90&benchmark=NOSUCH", nullptr, 400, "unknown_benchmark"},
      {"GET", "/portfolio/bad%20id", nullptr, 400, "invalid_id"},
      {"GET", "/portfolio/bad%20id/risk", nullptr, 400, "invalid_id"},
      {"DELETE", holdings + "/..%2F..", nullptr, 400, "invalid_id"},
  };
  for (const auto& c : cases) {
    // A null body means the request is sent without one.
    auto r = call(c.method, c.path, c.body.is_null() ? std::nullopt : std::optional<json>(c.body));
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body << " -> " << r.body;
    // value() gives an empty string when no code is returned, so a missing code fails the
    // comparison instead of throwing.
    EXPECT_EQ(r.json().value("code", ""), c.code) << c.method << " " << c.path << " " << c.body;
    EXPECT_TRUE(r.json()["message"].is_string()) << r.body;
  }
  // A refusal in Spanish when asked.
  HeaderList es = bearer(token_);
  es.emplace_back("Content-Type", "application/json");
  es.emplace_back("Accept-Language", "es");
  auto spanish = client().request("POST", holdings, es, json{{"symbol", "TSLA"}, {"quantity", 0}}.dump());
  // The whole Spanish message is compared, field name included.
  EXPECT_EQ(spanish.json()["message"], "quantity debe ser mayor que 0");

  // Nothing of the refused requests was kept, and the other user's holding is untouched.
  json mine = call("GET", "/portfolio/" + pid).json()["holdings"];
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["quantity"], 10);
  // No transaction from the refused requests was recorded.
  EXPECT_EQ(call("GET", txs).json(), json::array());
  json theirs = call_as(other_token, "GET", "/portfolio/" + other_pid).json()["holdings"];
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0]["quantity"], 1);
  // A sale of everything held is fine.
  EXPECT_EQ(call("POST", txs, tx({{"type", "sell"}, {"quantity", 10}, {"fees", "1.5"}})).status, 201);
}

TEST_F(Portfolio, EverythingGoesWithTheAccount) {
  std::string pid = portfolio_id();
  std::string hid = add(pid, json{{"symbol", "AAPL"}, {"quantity", 1}})["id"];
  ASSERT_EQ(call("POST", "/portfolio/" + pid + "/holdings/" + hid + "/transactions",
                 json{{"type", "BUY"}, {"quantity", 1}, {"price", 1}, {"date", today}})
                .status,
            201);
  // Any 2xx status is accepted for the account deletion.
  ASSERT_EQ(call("DELETE", "/users/me").status / 100, 2);
  // Each table is queried by the user id directly, so leftover rows are found even if nothing the
  // API shows points to them.
  for (const char* table : {"portfolios", "portfolio_holdings", "portfolio_transactions"})
    EXPECT_EQ(count_rows(server_->data_dir(), std::string("SELECT 1 FROM ") + table + " WHERE user_id = '" + user_id_ + "'"), 0)
        << table;
}

// The closes carried over days without trading, as the server values a day.
double close_on(const std::map<std::string, double>& closes, const std::string& day) {
  // upper_bound finds the first date after day, so the entry before it is the last close on or
  // before day. A day without trading therefore takes the latest earlier close. Before the first
  // known close the value is 0.
  auto it = closes.upper_bound(day);
  return it == closes.begin() ? 0 : std::prev(it)->second;
}

TEST_F(Portfolio, PerformanceIsTheHeldQuantityTimesEachDaysClose) {
  std::string pid = portfolio_id();
  std::string hid = add(pid, json{{"symbol", "AAPL"}, {"quantity", 10}, {"avgPrice", 150}})["id"];
  ASSERT_EQ(call("POST", "/portfolio/" + pid + "/holdings/" + hid + "/transactions",
                 json{{"type", "BUY"}, {"quantity", 10}, {"price", 150}, {"date", "2026-05-01"}})
                .status,
            201);
  // Starts before the month window, so its first days have an earlier close to carry forward.
  auto aapl = closes("AAPL", "2026-04-20");
  aapl.erase(today);  // the running session is valued at the live price
  double live = quote("AAPL")["price"];

  auto month = call("GET", "/portfolio/" + pid + "/performance?timeframe=1M");
  ASSERT_EQ(month.status, 200) << month.body;
  json points = month.json()["points"];
  ASSERT_EQ(points.size(), 32u);  // 2026-05-17 to 2026-06-17, every calendar day
  EXPECT_EQ(points.front()["timestamp"], "2026-05-17");
  EXPECT_EQ(points.back()["timestamp"], today);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    std::string day = points[i]["timestamp"];
    // Each point must match within half a cent.
    EXPECT_NEAR(points[i]["value"].get<double>(), 10 * close_on(aapl, day), 0.005) << day;
  }
  // The last point, today, uses the live price rather than a close.
  EXPECT_NEAR(points.back()["value"].get<double>(), 10 * live, 0.005);
  // No money moved within the month: both returns are the change of value over it.
  double expected = (live / close_on(aapl, "2026-05-16") - 1) * 100;
  EXPECT_NEAR(month.json()["timeWeightedReturn"].get<double>(), expected, 1e-3);
  EXPECT_NEAR(month.json()["moneyWeightedReturn"].get<double>(), expected, 1e-3);

  // Over a year the series starts on the purchase, with the money it brought in.
  json year = call("GET", "/portfolio/" + pid + "/performance?timeframe=1Y").json();
  // The series begins on the purchase date, not a year back, because nothing was held before it.
  EXPECT_EQ(year["points"][0]["timestamp"], "2026-05-01");
  // ALL matches 1Y because all the history falls within the year.
  EXPECT_EQ(call("GET", "/portfolio/" + pid + "/performance?timeframe=ALL").json()["points"], year["points"]);
  double bought_at_close = close_on(aapl, "2026-05-01");
  // Measured against the 150 paid, not the close on the buy day. That close is printed only to
  // help read a failure.
  EXPECT_NEAR(year["timeWeightedReturn"].get<double>(), (live / 150 - 1) * 100, 1e-3)
      << "the day's close " << bought_at_close;
  // 5Y is not an accepted timeframe.
  EXPECT_EQ(call("GET", "/portfolio/" + pid + "/performance?timeframe=5Y").status, 400);
}

TEST_F(Portfolio, RiskFiguresEqualTheArithmeticOnTheMarketsOwnCloses) {
  std::string pid = portfolio_id();
  add(pid, json{{"symbol", "AAPL"}, {"quantity", 10}, {"avgPrice", 150}});
  // No avgPrice, so it carries value but no cost.
  add(pid, json{{"symbol", "XOM"}, {"quantity", 5}});
  auto r = call("GET", "/portfolio/" + pid + "/risk?days=30&benchmark=SPY");
  ASSERT_EQ(r.status, 200) << r.body;
  json risk = r.json();

  // The same closes the market's daily bars print, over the benchmark's completed sessions of 30 days.
  auto spy = closes("SPY", "2026-05-18");
  // Starts earlier than the benchmark so a close exists to carry into its first sessions.
  auto aapl = closes("AAPL", "2026-05-01");
  auto xom = closes("XOM", "2026-05-01");
  spy.erase(today);
  std::vector<double> value, bench, ra, rx;
  // The portfolio's value on each benchmark session: 10 and 5 times each holding's close carried
  // to that day.
  for (const auto& [day, close] : spy) {
    value.push_back(10 * close_on(aapl, day) + 5 * close_on(xom, day));
    bench.push_back(close);
  }
  // At least 15 sessions, so the statistics rest on enough returns.
  ASSERT_GE(value.size(), 15u);
  auto returns = [](const std::vector<double>& v) {
    std::vector<double> out;
    // Simple daily returns; n values give n − 1 returns.
    for (std::size_t i = 1; i < v.size(); ++i) out.push_back(v[i] / v[i - 1] - 1);
    return out;
  };
  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
  };
  auto cov = [&](const std::vector<double>& x, const std::vector<double>& y) {
    double mx = mean(x), my = mean(y), s = 0;
    for (std::size_t i = 0; i < x.size(); ++i) s += (x[i] - mx) * (y[i] - my);
    // Sample covariance, divided by n − 1.
    return s / static_cast<double>(x.size() - 1);
  };
  auto rp = returns(value), rb = returns(bench);
  double sd = std::sqrt(cov(rp, rp));
  double beta = cov(rp, rb) / cov(rb, rb);
  double corr = cov(rp, rb) / (sd * std::sqrt(cov(rb, rb)));
  // The peak starts at 0 and is raised by the first value, since all values are positive.
  double peak = 0, drawdown = 0;
  for (double v : value) {
    peak = std::max(peak, v);
    // The largest fall from a running peak, in percent. For example, a peak of 2000 followed by
    // 1900 gives 5.
    drawdown = std::max(drawdown, (peak - v) / peak * 100);
  }
  // Daily figures are scaled by 252 trading days a year. Volatility is given in percent.
  EXPECT_NEAR(risk["annualizedVolatility"].get<double>(), sd * std::sqrt(252.0) * 100, 1e-6);
  // The Sharpe ratio here has no risk-free rate subtracted.
  EXPECT_NEAR(risk["sharpeRatio"].get<double>(), mean(rp) / sd * std::sqrt(252.0), 1e-6);
  EXPECT_NEAR(risk["beta"].get<double>(), beta, 1e-6);
  // Alpha is the daily excess over beta times the benchmark, annualised and given in percent.
  EXPECT_NEAR(risk["alpha"].get<double>(), (mean(rp) - beta * mean(rb)) * 252 * 100, 1e-6);
  // R squared is the square of the correlation, in percent.
  EXPECT_NEAR(risk["rSquared"].get<double>(), corr * corr * 100, 1e-6);
  EXPECT_NEAR(risk["maxDrawdown"].get<double>(), drawdown, 1e-6);
  json comparison = risk["benchmarkComparison"];
  ASSERT_EQ(comparison.size(), value.size());
  // The comparison is an index rebased to 100 on its first day.
  EXPECT_EQ(comparison[0]["portfolioReturn"], 100);
  EXPECT_EQ(comparison.back()["date"], spy.rbegin()->first);
  // The last entry is the final value over the first, times 100.
  EXPECT_NEAR(comparison.back()["portfolioReturn"].get<double>(), value.back() / value.front() * 100, 1e-9);
  EXPECT_NEAR(comparison.back()["benchmarkReturn"].get<double>(), bench.back() / bench.front() * 100, 1e-9);

  // Each symbol's closes on the same benchmark sessions, for their pairwise correlation.
  for (const auto& [day, close] : spy) {
    ra.push_back(close_on(aapl, day));
    rx.push_back(close_on(xom, day));
  }
  auto a = returns(ra), x = returns(rx);
  // The matrix rows follow this symbol order, so [0][1] pairs the two holdings.
  ASSERT_EQ(risk["correlationMatrix"]["symbols"], json::array({"AAPL", "XOM"}));
  EXPECT_NEAR(risk["correlationMatrix"]["matrix"][0][1].get<double>(),
              cov(a, x) / std::sqrt(cov(a, a) * cov(x, x)), 1e-9);
  ASSERT_EQ(risk["holdingRisk"].size(), 2u);
  // The two holdings' weights must add up to 100 percent.
  double weights = risk["holdingRisk"][0]["weight"].get<double>() + risk["holdingRisk"][1]["weight"].get<double>();
  EXPECT_NEAR(weights, 100, 1e-9);
  // Sectors from the catalogue, with the holdings' values of today.
  json holdings = call("GET", "/portfolio/" + pid).json()["holdings"];
  json sectors = risk["sectorAllocation"];
  ASSERT_EQ(sectors.size(), 2u);
  double total = 0;
  for (const auto& s : sectors) total += s["value"].get<double>();
  // Sector values add up to the holdings' market values as of today, within half a cent.
  EXPECT_NEAR(total, holdings[0]["marketValue"].get<double>() + holdings[1]["marketValue"].get<double>(), 0.005);
  std::set<std::string> names{sectors[0]["sector"], sectors[1]["sector"]};
  EXPECT_EQ(names, (std::set<std::string>{"Technology", "Energy"}));

  // 4 and 1826 bound the accepted days from outside. Non-numeric days and an unknown benchmark are
  // refused too.
  for (const char* bad : {"days=4", "days=1826", "days=100000", "days=ninety", "benchmark=NOSUCHINDEX"}) {
    auto refused = call("GET", "/portfolio/" + pid + "/risk?" + std::string(bad));
    EXPECT_EQ(refused.status, 400) << bad << " " << refused.body;
  }
  // 5 days is accepted, right next to the refused 4.
  EXPECT_EQ(call("GET", "/portfolio/" + pid + "/risk?days=5").status, 200);
}

}  // namespace
}  // namespace vexa::server::testing
