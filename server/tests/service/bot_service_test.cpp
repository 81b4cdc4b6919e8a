// The bot portfolios against the real server: only administrators reach them, an operator grants the role
// from the command line, and the trades page through a cursor with filters. The market stands still at a
// fixed instant, so the bots' 200 days of history are the same on every run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

// Passed as --clock so the server's notion of now never moves and the generated history is the
// same on every run.
constexpr const char* clock_at = "fixed:2026-12-16T15:00:00Z";

// Runs `vexa-server grant-role ...` against the server's data folder, as an operator would; the exit status.
int grant_role(const std::filesystem::path& data_dir, const std::string& email, const std::string& role) {
  // The child runs the server binary as a separate process on the same data folder while the test
  // server keeps running.
  pid_t pid = fork();
  if (pid == 0) {
    std::string dir = data_dir.string();
    // execl's argument list must end with a null pointer cast to char*.
    execl(VEXA_SERVER_BINARY, VEXA_SERVER_BINARY, "grant-role", email.c_str(), role.c_str(), "--data-dir",
          dir.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the parent's exit handlers or
    // gtest's teardown inside the child.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // -1 when the child was ended by a signal instead of exiting normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Bots : public ::testing::Test {
 protected:
  // One server for the whole suite, kept in static pointers because suite setup is static. The
  // admin account is promoted before any test runs.
  static void SetUpTestSuite() {
    server_ = new TestServer(ServerOptions{.extra_args = {"--clock", clock_at}});
    json admin = new_account(server_->client(), "bot-admin@example.com");
    ASSERT_EQ(grant_role(server_->data_dir(), "bot-admin@example.com", "ADMIN"), 0);
    admin_token_ = new std::string(admin["accessToken"].get<std::string>());
  }
  // Deletes both the server and the token, then clears server_.
  static void TearDownTestSuite() {
    delete server_;
    delete admin_token_;
    server_ = nullptr;
  }

  static HttpResponse get(const std::string& target, const std::optional<std::string>& token) {
    // With nullopt no Authorization header is sent at all, which is the unauthenticated case.
    return server_->client().get(target, token ? bearer(*token) : HeaderList{});
  }
  static json admin_get(const std::string& target) {
    auto r = get(target, *admin_token_);
    EXPECT_EQ(r.status, 200) << target << ": " << r.body;
    return r.json();
  }

  // Every trade of a portfolio with the given query, page after page.
  static std::vector<json> all_pages(const std::string& portfolio, const std::string& filters, int limit) {
    std::vector<json> out;
    std::string cursor;
    // The cap of 1000 pages stops a cursor that never reaches null from looping forever.
    for (int page = 0; page < 1000; ++page) {
      std::string target = "/bot/portfolio/" + portfolio + "/trades?";
      // The first page has no cursor. Each filter string must begin with "&" to join the query
      // after limit.
      if (!cursor.empty()) target += "cursor=" + cursor + "&";
      target += "limit=" + std::to_string(limit) + filters;
      json body = admin_get(target);
      EXPECT_LE(body["trades"].size(), static_cast<std::size_t>(limit));
      for (auto& t : body["trades"]) out.push_back(t);
      // A null nextCursor marks the last page.
      if (body["nextCursor"].is_null()) return out;
      cursor = body["nextCursor"].get<std::string>();
    }
    ADD_FAILURE() << "the pages never ended";
    return out;
  }

  static inline TestServer* server_ = nullptr;
  static inline std::string* admin_token_ = nullptr;
};

const std::vector<std::string> bot_routes = {
    "/bot/portfolios",
    "/bot/portfolio/bot-stocks/summary",
    "/bot/portfolio/bot-stocks/positions",
    "/bot/portfolio/bot-stocks/trades?limit=5&status=OPEN",
    "/bot/portfolio/bot-stocks/trades/bot-stocks-000001",
    "/bot/portfolio/bot-crypto/performance?period=1M",
    "/bot/portfolio/bot-crypto/metrics",
};

TEST_F(Bots, OnlyAdministratorsReachAnyBotRouteAndTheOperatorGrantsTheRole) {
  json guest = new_guest(server_->client());
  json user = new_account(server_->client(), "bot-user@example.com");
  std::string guest_token = guest["accessToken"], user_token = user["accessToken"];
  for (const auto& route : bot_routes) {
    SCOPED_TRACE(route);
    // Without a token the answer is 401. Guests and plain users are signed in but lack the role,
    // so they get 403.
    EXPECT_EQ(get(route, std::nullopt).status, 401);
    EXPECT_EQ(get(route, guest_token).status, 403);
    EXPECT_EQ(get(route, user_token).status, 403);
  }

  // The role takes effect on the same session, without signing in again; and it can be taken back.
  ASSERT_EQ(grant_role(server_->data_dir(), "Bot-User@Example.com", "ADMIN"), 0);
  for (const auto& route : bot_routes) EXPECT_EQ(get(route, user_token).status, 200) << route;
  json portfolios = get("/bot/portfolios", user_token).json();
  ASSERT_EQ(portfolios.size(), 2u);
  std::set<std::string> kinds;
  for (const auto& p : portfolios) kinds.insert(p["kind"].get<std::string>());
  EXPECT_EQ(kinds, (std::set<std::string>{"STOCKS", "CRYPTO"}));

  // Setting the account back to USER takes the role away on the very next request.
  ASSERT_EQ(grant_role(server_->data_dir(), "bot-user@example.com", "USER"), 0);
  EXPECT_EQ(get("/bot/portfolios", user_token).status, 403);
}

TEST_F(Bots, GrantRoleRefusesWhatItCannotDo) {
  struct Case {
    std::string email, role;
    int status;
  };
  new_account(server_->client(), "bot-other@example.com");
  // Exit status 1 when the account does not exist, and 2 when the role or address is refused. The
  // lowercase "admin" is refused as well.
  const Case cases[] = {
      {"nobody@example.com", "ADMIN", 1},       // no such account
      {"bot-other@example.com", "GUEST", 2},    // not a role an operator gives
      {"bot-other@example.com", "admin", 2},
      {"not an address", "ADMIN", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(grant_role(server_->data_dir(), c.email, c.role), c.status) << c.email << " " << c.role;
  // Only the suite's administrator remains ADMIN, because the earlier test sets the account it
  // promoted back to USER.
  EXPECT_EQ(count_rows(server_->data_dir(), "SELECT 1 FROM users WHERE role = 'ADMIN'"), 1);
}

TEST_F(Bots, TradesPageThroughACursorWithStatusAndSideFilters) {
  for (std::string portfolio : {"bot-stocks", "bot-crypto"}) {
    SCOPED_TRACE(portfolio);
    // Pages of 7 with more than 7 trades in total mean the cursor has to carry at least one page.
    std::vector<json> all = all_pages(portfolio, "", 7);
    ASSERT_GT(all.size(), 7u) << "the history should hold several pages";
    // Newest opening first, each trade once, and the same as one big page.
    std::set<std::string> ids;
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_TRUE(ids.insert(all[i]["id"].get<std::string>()).second);
      if (i) {
        // openedAt is compared as text, which matches time order only while every value uses the
        // same fixed-width form.
        EXPECT_GE(all[i - 1]["openedAt"].get<std::string>(), all[i]["openedAt"].get<std::string>());
      }
    }
    json big = admin_get("/bot/portfolio/" + portfolio + "/trades?limit=200");
    // Paged and single-page results are compared only when the whole history fits in one page of
    // 200.
    if (all.size() <= 200) {
      EXPECT_EQ(json(all), big["trades"]);
    }

    struct Filter {
      std::string query, key, value;
    };
    const Filter filters[] = {{"&status=OPEN", "status", "OPEN"},
                              {"&status=CLOSED", "status", "CLOSED"},
                              {"&side=BUY", "side", "BUY"},
                              {"&side=SELL", "side", "SELL"}};
    std::size_t by_status = 0, by_side = 0;
    for (const auto& f : filters) {
      std::vector<json> some = all_pages(portfolio, f.query, 5);
      for (const auto& t : some) EXPECT_EQ(t[f.key], f.value) << f.query;
      std::size_t expected = 0;
      // The bool from the comparison adds 0 or 1.
      for (const auto& t : all) expected += t[f.key] == f.value;
      EXPECT_EQ(some.size(), expected) << f.query;
      (f.key == "status" ? by_status : by_side) += some.size();
    }
    // Both sums equal the total, so every trade is exactly one of OPEN or CLOSED and exactly one
    // of BUY or SELL.
    EXPECT_EQ(by_status, all.size());
    EXPECT_EQ(by_side, all.size());

    // A closed trade carries its exit, its P&L and a post-mortem; the detail is the listed trade.
    for (const auto& t : all) {
      if (t["status"] != "CLOSED") continue;
      EXPECT_FALSE(t["exitPrice"].is_null());
      EXPECT_FALSE(t["closedAt"].is_null());
      double sign = t["side"] == "SELL" ? -1 : 1;
      // For example, qty 2 with entry 100 and exit 110 gives 20 on a BUY and -20 on a SELL.
      double pnl = sign * t["qty"].get<double>() * (t["exitPrice"].get<double>() - t["entryPrice"].get<double>());
      EXPECT_NEAR(t["realizedPnl"].get<double>(), pnl, 0.01);
      EXPECT_TRUE(t["thesis"].contains("postMortem"));
      EXPECT_EQ(admin_get("/bot/portfolio/" + portfolio + "/trades/" + t["id"].get<std::string>()), t);
      // Only the first closed trade is checked, which keeps it to one detail request.
      break;
    }
  }
}

TEST_F(Bots, BadParametersAreRefusedAndUnknownRecordsAreNotFound) {
  struct Case {
    std::string target;
    int status;
  };
  // Cursors that fail to parse, limits outside their range or not numeric, lowercase or unknown
  // enum values, and empty periods give 400. Unknown portfolios and a trade id from another
  // portfolio give 404. A missing period and a limit of 200 are accepted.
  const Case cases[] = {
      {"/bot/portfolio/bot-stocks/trades?cursor=garbage", 400},
      {"/bot/portfolio/bot-stocks/trades?cursor=t1.notanumber.bot-stocks-000001", 400},
      {"/bot/portfolio/bot-stocks/trades?cursor=t1.5.%27%3B%20DROP", 400},
      {"/bot/portfolio/bot-stocks/trades?limit=0", 400},
      {"/bot/portfolio/bot-stocks/trades?limit=1000000", 400},
      {"/bot/portfolio/bot-stocks/trades?limit=ten", 400},
      {"/bot/portfolio/bot-stocks/trades?status=open", 400},
      {"/bot/portfolio/bot-stocks/trades?side=HOLD", 400},
      {"/bot/portfolio/bot-stocks/performance?period=2Y", 400},
      {"/bot/portfolio/bot-stocks/performance?period=", 400},
      {"/bot/portfolio/nope/summary", 404},
      {"/bot/portfolio/nope/trades", 404},
      {"/bot/portfolio/bot-stocks/trades/bot-crypto-000001", 404},
      {"/bot/portfolio/bot-stocks/performance", 200},
      {"/bot/portfolio/bot-stocks/trades?limit=200", 200},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.target, *admin_token_).status, c.status) << c.target;
}

TEST_F(Bots, SummaryPositionsAndFiguresAgree) {
  for (std::string id : {"bot-stocks", "bot-crypto"}) {
    SCOPED_TRACE(id);
    json summary = admin_get("/bot/portfolio/" + id + "/summary");
    json positions = admin_get("/bot/portfolio/" + id + "/positions");
    double nav = summary["cashUsd"].get<double>();
    // NAV is the cash plus the sum of qty × currentPrice over all positions, allowing 0.05 for
    // rounding.
    for (const auto& p : positions) nav += p["qty"].get<double>() * p["currentPrice"].get<double>();
    EXPECT_NEAR(summary["currentNavUsd"].get<double>(), nav, 0.05);
    // An empty position list is only expected while the kill switch is on.
    if (!summary["killSwitchActive"].get<bool>()) {
      EXPECT_FALSE(positions.empty());
    }
    for (const auto& p : positions) {
      double pct = p["unrealizedPnlPct"].get<double>();
      EXPECT_NEAR(p["unrealizedPnl"].get<double>(), p["qty"].get<double>() * (p["currentPrice"].get<double>() - p["entryPrice"].get<double>()), 0.01);
      // The percentage is a fraction with its sign flipped for negative quantities. For example,
      // qty -1 with entry 100 and price 90 gives -1 × (0.9 − 1) = 0.1, matching a PnL of -1 × (90
      // − 100) = 10.
      EXPECT_NEAR(pct, (p["qty"].get<double>() < 0 ? -1 : 1) * (p["currentPrice"].get<double>() / p["entryPrice"].get<double>() - 1), 1e-9);
    }
    EXPECT_FALSE(summary["lastDecisionAt"].is_null());

    json all = admin_get("/bot/portfolio/" + id + "/performance?period=ALL");
    json month = admin_get("/bot/portfolio/" + id + "/performance?period=1M");
    ASSERT_GT(all["equity"].size(), month["equity"].size());
    ASSERT_FALSE(month["equity"].empty());
    // The one-month series is rebased, so it starts at a return of zero.
    EXPECT_EQ(month["equity"][0]["cumulativeReturnPct"], 0.0);
    // The whole history ends at the summary's return.
    EXPECT_NEAR(all["equity"].back()["cumulativeReturnPct"].get<double>(), summary["totalReturnPct"].get<double>(), 1e-6);
    // Drawdown points are never above zero.
    for (const auto& d : all["drawdown"]) EXPECT_LE(d["ddPct"].get<double>(), 0.0);

    json metrics = admin_get("/bot/portfolio/" + id + "/metrics");
    // The metrics' trade count must match the number of trades in a single page of up to 200.
    EXPECT_EQ(metrics["totalTrades"].get<std::size_t>(), admin_get("/bot/portfolio/" + id + "/trades?limit=200")["trades"].size());
    EXPECT_LE(metrics["maxDdPct"].get<double>(), 0.0);
    EXPECT_GE(metrics["winRate"].get<double>(), 0.0);
    // The win rate is a fraction between 0 and 1.
    EXPECT_LE(metrics["winRate"].get<double>(), 1.0);
  }
}

}  // namespace
}  // namespace vexa::server::testing
