// The market endpoints of a real vexa-server over HTTP, with its clock held still.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "support/test_server.hpp"

namespace vexa::server::market {
namespace {

using testing::HttpClient;
using Json = nlohmann::json;

// The fixture starts one server for the whole suite, with the clock fixed through VEXA_CLOCK, and
// obtains one guest session. Both are static and shared by every test.
class MarketServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::ServerOptions options;
    options.env = {{"VEXA_CLOCK", "fixed:2026-12-15T15:00:00Z"}};
    server_ = std::make_unique<testing::TestServer>(options);
    // The guest's accessToken becomes the bearer header that get sends. If the guest login fails,
    // the suite setup stops.
    auto guest = server_->client().post_json("/auth/guest", Json::object());
    ASSERT_EQ(guest.status, 200) << guest.body;
    session_ = {{"Authorization", "Bearer " + guest.json()["accessToken"].get<std::string>()}};
  }
  // Resetting the pointer stops the server after the last test of the suite.
  static void TearDownTestSuite() { server_.reset(); }


  static HttpClient client() { return server_->client(); }

  // Sends the session header and expects 200; the parsed body is returned even on failure.
  static Json get(const std::string& target) {
    auto r = client().get(target, session_);
    EXPECT_EQ(r.status, 200) << target << ": " << r.body.substr(0, 200);
    return r.json();
  }

  static std::unique_ptr<testing::TestServer> server_;
  static testing::HeaderList session_;
};

std::unique_ptr<testing::TestServer> MarketServer::server_;
testing::HeaderList MarketServer::session_;

TEST_F(MarketServer, MarketDataNeedsASessionExceptTheCalendarOfRegions) {
  EXPECT_EQ(client().get("/stocks/quote/AAPL").status, 401);
  // A missing token and an unknown token are both refused with 401, while the regions calendar is
  // open without a session.
  EXPECT_EQ(client().get("/stocks/quote/AAPL", {{"Authorization", "Bearer forged"}}).status, 401);
  EXPECT_EQ(client().get("/market-calendar/regions").status, 200);
}

TEST_F(MarketServer, QuotesAreTheLastBarsOfEveryClass) {
  Json stock = get("/stocks/quote/AAPL");
  Json stock_bars = get("/stocks/bars?symbol=AAPL&timeframe=5Min&range=1D");
  ASSERT_FALSE(stock_bars.empty());
  EXPECT_EQ(stock["price"], stock_bars.back()["close"]);
  EXPECT_EQ(stock["timestamp"], 1797346800000LL);  // the fixed clock

  Json coin = get("/crypto/prices?symbols=ETH-USD");
  EXPECT_EQ(coin["ETH-USD"]["price"], get("/crypto/bars?symbol=ETH-USD&timeframe=15Min&start=2026-12-08&end=2026-12-15").back()["close"]);
  Json pair = get("/forex/quotes?pairs=GBPUSD");
  EXPECT_EQ(pair["GBPUSD"]["mid"],
            get("/forex/timeseries?pair=GBPUSD&interval=hourly&start_date=2026-12-08&end_date=2026-12-15")["data"].back()["close"]);
  Json oil = get("/commodities/quotes?symbols=CL=F");
  EXPECT_EQ(oil["CL=F"]["price"],
            get("/commodities/timeseries?symbol=CL%3DF&interval=daily&start_date=2026-09-15&end_date=2026-12-15")["data"].back()["close"]);
}

TEST_F(MarketServer, TheFixedClockHoldsPricesStill) {
  Json first = get("/stocks/quote/NVDA");
  // The sleep exceeds one second, so a running clock would have moved; identical quotes show the
  // fixed clock holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Json second = get("/stocks/quote/NVDA");
  EXPECT_EQ(first, second);
}

TEST_F(MarketServer, OutlookStreamsEventsWithoutASession) {
  auto r = client().get("/market-outlook/daily/stream?includeAiSummary=true", {{"Accept", "text/event-stream"}});
  ASSERT_EQ(r.status, 200);
  EXPECT_NE(r.header("Content-Type").value_or("").find("text/event-stream"), std::string::npos);
  std::vector<Json> events;
  std::size_t pos = 0;
  // Event-stream blocks end with a blank line. The last "data: " line of each block is parsed, and
  // blocks without one are skipped.
  while (true) {
    auto end = r.body.find("\n\n", pos);
    if (end == std::string::npos) break;
    std::string block = r.body.substr(pos, end - pos);
    pos = end + 2;
    auto data = block.rfind("data: ");
    if (data == std::string::npos) continue;  // a comment line keeping the connection alive
    Json payload = Json::parse(block.substr(data + 6), nullptr, false);
    ASSERT_FALSE(payload.is_discarded()) << block;
    events.push_back(payload);
  }
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["type"], "data");
  EXPECT_EQ(events.front()["section"], "macro_indicators");
  EXPECT_EQ(events[1]["type"], "summary_chunk");
  EXPECT_EQ(events.back()["type"], "done");
}

// The status page probes the market from inside the server, without a session of its own.
TEST_F(MarketServer, StatusChecksReachTheMarket) {
  // Each status group must report every probe passing, with ok equal to total and no service
  // carrying an error.
  for (std::string group : {"dashboard", "movers", "macro", "markets"}) {
    auto r = client().get("/status/" + group);
    ASSERT_EQ(r.status, 200) << group;
    Json status = r.json();
    EXPECT_EQ(status["ok"], status["total"]) << group;
    for (const auto& service : status["services"]) EXPECT_TRUE(service["error"].is_null()) << service.dump();
  }
}

}  // namespace
}  // namespace vexa::server::market
