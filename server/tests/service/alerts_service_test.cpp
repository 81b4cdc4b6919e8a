// Alert rules, price alerts, their evaluation on the market clock and push delivery, against the real server.
// The market stands still at a fixed instant; evaluations are driven minute by minute through the development
// route, and the expected outcome of each is worked out from the same deterministic prices in this process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <map>
#include <set>

#include "assistant/chat_support.hpp"
#include "market/data/format.hpp"
#include "market/data/quotes.hpp"
#include "market/sim/service.hpp"
#include "support/api.hpp"
#include "support/test_server.hpp"
#include "util/clock.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

// The server runs on this same fixed instant (`--clock fixed:`), and the in-process market service
// is built from it, so both see identical prices.
constexpr const char* start = "2026-12-15T15:00:00Z";  // a Tuesday, 10:00 in New York
// Must be the same instant as `start` in milliseconds, because a later test compares `instant(0)`
// with the time the server reports from its own clock.
constexpr std::int64_t start_ms = 1'797'346'800'000;
// The length of each series and of each minute-by-minute evaluation run. Minutes past it, such as
// `minutes` and `minutes + 1`, still give valid instants for evaluations outside the series.
constexpr int minutes = 90;

// The 64-bit literal keeps `minute * 60'000` from overflowing `int`. Minute 2, for example, is
// `start_ms + 120000`.
std::string instant(int minute) { return util::iso8601(start_ms + minute * 60'000LL); }

// A reading is the price and the percent change exactly as a quote shows them. Expected firings
// are computed from these values, not from raw prices.
struct Reading {
  double price;
  double change;
};

class Alerts : public ::testing::Test {
 protected:
  // Runs once for the suite, so every test shares one server, one data directory and one push
  // outbox. Rules from earlier tests therefore stay in the server, which is why results are
  // filtered by rule id.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    // The push settings are written before the server starts. `outbox()` then reads the delivered
    // pushes back as JSON files from `push-outbox` in the same directory.
    std::ofstream(dir_->path() / "push.json") << R"({"sender": "outbox"})";
    // `dev` exposes the `/dev/alerts/evaluate` route that drives evaluations at chosen instants.
    server_ = new TestServer(ServerOptions{
        .data_dir = dir_->path(), .extra_args = {"--clock", std::string("fixed:") + start}, .dev = true});
    // Same clock string as the server, so `series()` reproduces the prices the server quotes. The
    // raw pointer is released from its owner and deleted in `TearDownTestSuite`.
    market_ = market::MarketService::create(market::parse_clock(std::string("fixed:") + start).value())
                  .value()
                  .release();
  }
  // The server is deleted before the temporary directory that holds its data.
  static void TearDownTestSuite() {
    delete server_;
    delete market_;
    delete dir_;
    server_ = nullptr;
  }
  // The counter gives each test a fresh account with a distinct e-mail. Listings and activity then
  // hold only that test's rules, even though the server is shared.
  void SetUp() override {
    static int n = 0;
    json account = new_account(client(), "alerts" + std::to_string(++n) + "@example.com");
    token_ = account["accessToken"];
  }

  static HttpClient client() { return server_->client(); }
  // The JSON body is serialized when present. With no body, the request is sent without one.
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
  // Rules are created with `deliverPush` on unless `push` is false. A status other than 201 is
  // recorded as a failure, but the returned `rule` is still used.
  json create(const std::string& symbol, const std::string& op, double threshold, bool push = true) {
    auto r = call("POST", "/alert-rules",
                  json{{"symbol", symbol}, {"operator", op}, {"threshold", threshold}, {"deliverPush", push}});
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json()["rule"];
  }
  // One evaluation at `minute` after the start; the ids of the rules it fired.
  static json evaluate(int minute) {
    // The instant is sent explicitly, so the evaluation does not use the server's fixed clock. An
    // evaluation covers every account's rules, not just this test's.
    auto r = client().post_json("/dev/alerts/evaluate", json{{"at", instant(minute)}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json();
  }
  // The report lists firings for all accounts. Only ids in `among` are kept, so rules from other
  // tests or other checks cannot interfere.
  static std::set<std::string> fired_ids(const json& report, const std::set<std::string>& among) {
    std::set<std::string> out;
    for (const auto& r : report["firedRules"])
      if (among.count(r["id"])) out.insert(r["id"]);
    return out;
  }
  // The symbol's readings minute by minute, as quotes show them.
  static std::vector<Reading> series(const std::string& symbol) {
    const market::Instrument* in = market_->resolve(symbol);
    std::vector<Reading> out;
    for (int m = 0; m < minutes; ++m) {
      // Quotes take seconds, so the millisecond instant is divided by 1000.
      market::Quote q = market_->quote(*in, (start_ms + m * 60'000LL) / 1000);
      // The price is formatted the way the server reports it, so exact equality with the JSON
      // readings holds.
      out.push_back({market::format::price(q.snap.price), market::quotes::change_percent(q)});
    }
    return out;
  }
  // Each file in the outbox is one push message. The `error_code` overload returns an empty list
  // instead of throwing when the directory does not exist yet.
  std::vector<json> outbox() {
    std::vector<json> out;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(dir_->path() / "push-outbox", ec)) {
      std::ifstream in(f.path());
      out.push_back(json::parse(in));
    }
    return out;
  }

  // Shared by all tests in the suite and owned by the suite setup. Only `token_` is per test.
  static TempDir* dir_;
  static TestServer* server_;
  static market::MarketService* market_;
  std::string token_;
};
TempDir* Alerts::dir_ = nullptr;
TestServer* Alerts::server_ = nullptr;
market::MarketService* Alerts::market_ = nullptr;

// The minute at which a rule first fires over the series (from `from`, its first evaluation), or -1.
int expected_fire(const std::string& op, double t, const std::vector<Reading>& s, int from) {
  for (int m = from; m < static_cast<int>(s.size()); ++m) {
    double p = s[m].price, c = s[m].change;
    // A crossing needs a previous reading, which exists only after the first evaluation at `from`.
    // That first evaluation can only record the price. For example, with `from = 0`, threshold 100
    // and prices 99 then 101, CROSSES_UP fires at minute 1. If the prices start at 101, the price
    // must first drop below 100 and come back up.
    bool has_prev = m > from;
    double prev = has_prev ? s[m - 1].price : 0;
    // GT and LT compare strictly. The crossing operators count arriving exactly at the level (`p
    // >= t`, `p <= t`) as a crossing.
    if ((op == "GT" && p > t) || (op == "LT" && p < t) || (op == "CHANGE_GT" && c > t) ||
        (op == "CHANGE_LT" && c < t) || (op == "CROSSES_UP" && has_prev && prev < t && p >= t) ||
        (op == "CROSSES_DN" && has_prev && prev > t && p <= t))
      return m;
  }
  return -1;
}

TEST_F(Alerts, EachOperatorFiresExactlyOnceAtItsCrossing) {
  auto s = series("AAPL");
  double lo = s[0].price, hi = s[0].price, clo = s[0].change, chi = s[0].change;
  for (const auto& r : s) {
    lo = std::min(lo, r.price), hi = std::max(hi, r.price);
    clo = std::min(clo, r.change), chi = std::max(chi, r.change);
  }
  // The series must move both up and down from its start in price and in change. Only then do the
  // midpoints below lie strictly between the starting reading and an extreme.
  ASSERT_LT(lo, s[0].price);
  ASSERT_GT(hi, s[0].price);
  ASSERT_LT(clo, s[0].change);
  ASSERT_GT(chi, s[0].change);
  // Midpoints between the start and the extremes: with a start of 100 and a high of 104, `up` is
  // 102. The start is then below `up` and above `down`, so no rule fires at minute 0.
  double up = (s[0].price + hi) / 2, down = (s[0].price + lo) / 2;
  struct Case {
    std::string op;
    double threshold;
  };
  const std::vector<Case> cases = {
      {"GT", up},
      {"LT", down},
      {"CROSSES_UP", up},
      {"CROSSES_DN", down},
      // Already beyond its level at the first evaluation: that records the price, a crossing comes later.
      {"CROSSES_UP", (s[0].price + s[0].price + lo) / 3},
      {"CHANGE_GT", (s[0].change + chi) / 2},
      {"CHANGE_LT", (s[0].change + clo) / 2},
  };
  std::vector<std::string> ids;
  std::map<std::string, int> due;
  for (const auto& c : cases) {
    // Lower-case on purpose: the rule must come back with the symbol upper-cased.
    json rule = create("aapl", c.op, c.threshold);
    EXPECT_EQ(rule["symbol"], "AAPL");
    EXPECT_EQ(rule["status"], "ACTIVE");
    EXPECT_EQ(rule["triggerCount"], 0);
    ids.push_back(rule["id"]);
    // `from` is 0 because every rule exists before the first evaluation.
    due[rule["id"]] = expected_fire(c.op, c.threshold, s, 0);
    // Every threshold lies beyond the starting reading, and crossings cannot fire on a first
    // evaluation. A due minute of 0 would mean the case was chosen wrongly.
    EXPECT_NE(due[rule["id"]], 0) << c.op << " " << c.threshold << ": fired at its first evaluation";
  }
  std::set<std::string> mine(ids.begin(), ids.end());
  std::map<std::string, int> fired_at;
  // Every minute is evaluated in order. Skipping one would change the previous price a crossing
  // rule compares against.
  for (int m = 0; m < minutes; ++m) {
    json report = evaluate(m);
    // Quoted while any of its rules is active, at the price this process works out.
    if (report["readings"].contains("AAPL")) {
      EXPECT_EQ(report["readings"]["AAPL"]["price"], s[m].price) << m;
    }
    for (const auto& id : fired_ids(report, mine)) {
      // A triggered rule is no longer active, so a second firing is a failure.
      EXPECT_FALSE(fired_at.count(id)) << id << " fired twice";
      fired_at[id] = m;
    }
  }
  // The default listing includes triggered rules as well as active ones, so every case created
  // here appears.
  auto listed = call("GET", "/alert-rules").json()["rules"];
  ASSERT_EQ(listed.size(), cases.size());
  std::size_t firing = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string& id = ids[i];
    SCOPED_TRACE(cases[i].op + " " + std::to_string(cases[i].threshold));
    json rule;
    // The listing order is not relied on; each rule is found by id.
    for (const auto& r : listed)
      if (r["id"] == id) rule = r;
    if (due[id] < 0) {  // never crossed within the series
      EXPECT_FALSE(fired_at.count(id));
      EXPECT_EQ(rule["status"], "ACTIVE");
      EXPECT_EQ(rule["triggerCount"], 0);
      continue;
    }
    ++firing;
    // The firing minute, its time and the price recorded must all match the minute `expected_fire`
    // worked out from the same series.
    EXPECT_EQ(fired_at[id], due[id]);
    EXPECT_EQ(rule["status"], "TRIGGERED");
    EXPECT_EQ(rule["triggerCount"], 1);
    EXPECT_EQ(rule["triggeredAt"], instant(due[id]));
    EXPECT_EQ(rule["lastPrice"], s[due[id]].price);
  }
  // At most one case, the CROSSES_UP rule that starts beyond its level, may legitimately never
  // fire. Of the seven cases, at least six must fire.
  EXPECT_GE(firing, cases.size() - 1);
  EXPECT_EQ(call("GET", "/alert-rules?status=TRIGGERED").json()["rules"].size(), firing);

  // The evaluator writes one activity item per firing.
  auto activity = call("GET", "/activity?limit=100").json()["items"];
  std::size_t alert_items = 0;
  for (const auto& item : activity)
    if (item["ticker"] == "AAPL" && item["kind"] == "alert") ++alert_items;
  EXPECT_EQ(alert_items, firing);
}

TEST_F(Alerts, RearmingKeepsTheHistoryAndStartsTheCrossingAfresh) {
  auto s = series("MSFT");
  double hi = s[0].price;
  for (const auto& r : s) hi = std::max(hi, r.price);
  ASSERT_GT(hi, s[0].price);
  // A level between the start and the high, so the price is below it at minute 0 and reaches it
  // later.
  double level = (s[0].price + hi) / 2;
  // Two rules share one level: a crossing rule that will be reset and a plain GT rule that is not.
  std::string cross = create("MSFT", "CROSSES_UP", level)["id"];
  std::string above = create("MSFT", "GT", level)["id"];
  int first = expected_fire("CROSSES_UP", level, s, 0);
  // The crossing must come after minute 0, so at least one earlier evaluation has recorded a price
  // below the level.
  ASSERT_GT(first, 0);

  // Up to the minute before the crossing: the rule has seen the price below its level.
  for (int m = 0; m < first; ++m) EXPECT_TRUE(fired_ids(evaluate(m), {cross, above}).empty()) << m;
  // Paused and re-armed there, it forgets that price: the crossing minute is its first evaluation again, which
  // only records. The GT rule beside it fires.
  ASSERT_EQ(call("PATCH", "/alert-rules/" + cross, json{{"status", "PAUSED"}}).status, 200);
  ASSERT_EQ(call("PATCH", "/alert-rules/" + cross, json{{"status", "ACTIVE"}}).status, 200);
  EXPECT_EQ(fired_ids(evaluate(first), {cross, above}), std::set<std::string>{above});
  // Worked from `first`, the rule's new first evaluation. If the price never crosses again, `next`
  // is -1 and no minute expects a firing.
  int next = expected_fire("CROSSES_UP", level, s, first);
  // The GT rule has already triggered, so only the crossing rule is checked from here on.
  for (int m = first + 1; m < minutes; ++m)
    EXPECT_EQ(fired_ids(evaluate(m), {cross}).size(), m == next ? 1u : 0u) << "minute " << m;

  // Re-arming a triggered rule makes it active and keeps the last firing and the count.
  auto rearmed = call("PATCH", "/alert-rules/" + above, json{{"status", "ACTIVE"}});
  ASSERT_EQ(rearmed.status, 200) << rearmed.body;
  json rule = rearmed.json()["rule"];
  EXPECT_EQ(rule["status"], "ACTIVE");
  EXPECT_EQ(rule["triggerCount"], 1);
  EXPECT_EQ(rule["triggeredAt"], instant(first));
  // Paused, it is not evaluated; active again with a level below the price, it fires at the next minute.
  ASSERT_EQ(call("PATCH", "/alert-rules/" + above, json{{"status", "PAUSED"}}).status, 200);
  // Minute 90 lies past the series but is still a valid instant. A paused rule must not fire even
  // though its level is met.
  EXPECT_TRUE(fired_ids(evaluate(minutes), {above}).empty());
  // Re-activating and lowering the threshold to 1 in one request puts the level below the price,
  // so the next evaluation fires.
  ASSERT_EQ(call("PATCH", "/alert-rules/" + above, json{{"status", "ACTIVE"}, {"threshold", 1}}).status, 200);
  json again = evaluate(minutes + 1);
  ASSERT_EQ(fired_ids(again, {above}).size(), 1u);
  for (const auto& r : again["firedRules"])
    if (r["id"] == above) {
      // The count grows to 2 and `triggeredAt` moves to the new firing.
      EXPECT_EQ(r["triggerCount"], 2);
      EXPECT_EQ(r["triggeredAt"], instant(minutes + 1));
    }
}

TEST_F(Alerts, BadInputIsRefusedAndOtherUsersRulesAreNotFound) {
  // This rule must come through every refused request unchanged; it is compared with the listing
  // at the end.
  json rule = create("TSLA", "GT", 500);
  const std::string path = "/alert-rules/" + std::string(rule["id"]);
  // Archived so the cases can show that an archived rule cannot be re-activated and is hidden from
  // the default listing.
  json archived = create("TSLA", "LT", 100);
  const std::string archived_path = "/alert-rules/" + std::string(archived["id"]);
  ASSERT_EQ(call("PATCH", archived_path, json{{"status", "ARCHIVED"}}).status, 200);
  // The stranger is a separate full account, and the guest has only a guest session.
  std::string stranger = new_account(client(), "stranger@example.com")["accessToken"];
  std::string guest = new_guest(client())["accessToken"];

  struct Case {
    std::string token;  // empty: the test's account
    std::string method;
    std::string path;
    std::optional<json> body;
    int status;
    std::string code;
  };
  // `base` is taken by value, so `good` stays unchanged and each case gets its own copy.
  auto with = [](json base, const char* key, json value) {
    base[key] = std::move(value);
    return base;
  };
  const json good = {{"symbol", "AAPL"}, {"operator", "GT"}, {"threshold", 200}};
  // Operators are case-sensitive, so "gt" is refused. A missing operator or threshold is reported
  // as invalid rather than as missing. Thresholds must be positive JSON numbers. "../etc" passes
  // the symbol check but is unknown, while "A A" fails it. TRIGGERED cannot be set by a request. A
  // stranger gets not_found rather than being told the rule exists.
  const std::vector<Case> cases = {
      // Operators and thresholds.
      {"", "POST", "/alert-rules", with(good, "operator", "GTE"), 400, "invalid_operator"},
      {"", "POST", "/alert-rules", with(good, "operator", "gt"), 400, "invalid_operator"},
      {"", "POST", "/alert-rules", json{{"symbol", "AAPL"}, {"threshold", 200}}, 400, "invalid_operator"},
      {"", "POST", "/alert-rules", with(good, "threshold", "200"), 400, "invalid_threshold"},
      {"", "POST", "/alert-rules", with(good, "threshold", "NaN"), 400, "invalid_threshold"},
      {"", "POST", "/alert-rules", with(good, "threshold", nullptr), 400, "invalid_threshold"},
      {"", "POST", "/alert-rules", json{{"symbol", "AAPL"}, {"operator", "LT"}}, 400, "invalid_threshold"},
      {"", "POST", "/alert-rules", with(good, "threshold", 0), 400, "invalid_threshold"},
      {"", "POST", "/alert-rules", with(good, "threshold", -5), 400, "invalid_threshold"},
      {"", "POST", "/alert-rules", with(with(good, "operator", "CHANGE_GT"), "threshold", 5000), 400,
       "invalid_threshold"},
      // Symbols, memos, flags.
      {"", "POST", "/alert-rules", json{{"operator", "GT"}, {"threshold", 1}}, 400, "symbol_required"},
      {"", "POST", "/alert-rules", with(good, "symbol", "A A"), 400, "invalid_symbol"},
      {"", "POST", "/alert-rules", with(good, "symbol", "../etc"), 404, "unknown_symbol"},
      {"", "POST", "/alert-rules", with(good, "message", std::string(201, 'm')), 400, "message_too_long"},
      {"", "POST", "/alert-rules", with(good, "message", "two\nlines"), 400, "invalid_message"},
      {"", "POST", "/alert-rules", with(good, "deliverPush", "yes"), 400, "invalid_field"},
      // Changes.
      {"", "PATCH", path, json::object(), 400, "nothing_to_change"},
      {"", "PATCH", path, json{{"status", "TRIGGERED"}}, 400, "invalid_status"},
      {"", "PATCH", path, json{{"status", "DONE"}}, 400, "invalid_status"},
      {"", "PATCH", path, json{{"threshold", "cheap"}}, 400, "invalid_threshold"},
      {"", "PATCH", archived_path, json{{"status", "ACTIVE"}}, 409, "archived"},
      {"", "PATCH", "/alert-rules/..", json{{"status", "ACTIVE"}}, 400, "invalid_id"},
      {"", "GET", "/alert-rules?status=FIRED", {}, 400, "invalid_status"},
      // Someone else's rule is not there.
      {stranger, "PATCH", path, json{{"status", "PAUSED"}}, 404, "not_found"},
      {stranger, "PATCH", path, json{{"threshold", 1}}, 404, "not_found"},
      {stranger, "DELETE", path, {}, 404, "not_found"},
      // Price alerts.
      {"", "GET", "/price-alerts?status=unread", {}, 400, "invalid_status"},
      {"", "DELETE", "/price-alerts/bulk", json::object(), 400, "invalid_bulk"},
      {"", "DELETE", "/price-alerts/bulk", json{{"status", "TRIGGERED"}, {"symbol", "AAPL"}}, 400, "invalid_bulk"},
      {"", "DELETE", "/price-alerts/bulk", json{{"status", "ACTIVE"}}, 400, "invalid_status"},
      {"", "DELETE", "/price-alerts/nosuchalert", {}, 404, "not_found"},
      // Guests keep no alerts.
      {guest, "GET", "/alert-rules", {}, 403, "full_account_required"},
      {guest, "POST", "/alert-rules", good, 403, "full_account_required"},
      {guest, "GET", "/price-alerts", {}, 403, "full_account_required"},
  };
  // Every refusal must carry a machine code and a readable `message` string.
  for (const auto& c : cases) {
    auto r = call_as(c.token.empty() ? token_ : c.token, c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << (c.body ? c.body->dump() : "") << " "
                                  << r.body;
    EXPECT_EQ(r.json()["code"], c.code) << c.method << " " << c.path;
    EXPECT_TRUE(r.json()["message"].is_string());
  }
  // Numbers JSON cannot carry: refused while the body is read.
  HeaderList headers = bearer(token_);
  headers.emplace_back("Content-Type", "application/json");
  // These texts are sent raw because `json::dump` cannot produce them. 1e400 does not fit in a
  // double.
  for (std::string threshold : {"1e400", "NaN", "Infinity"}) {
    auto r = client().request("POST", "/alert-rules", headers,
                              R"({"symbol":"AAPL","operator":"GT","threshold":)" + threshold + "}");
    EXPECT_EQ(r.status, 400) << threshold << " " << r.body;
  }
  // With no bearer token at all the listing is 401.
  EXPECT_EQ(client().get("/alert-rules").status, 401);

  // Nothing was changed by any of it; archived rules show only when asked for.
  auto listed = call("GET", "/alert-rules").json()["rules"];
  // Exactly one rule is listed: the archived one is hidden, no refused request created a rule, and
  // equality with `rule` shows no refused PATCH changed it.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], rule);
  EXPECT_EQ(call("GET", "/alert-rules?status=ARCHIVED").json()["rules"].size(), 1u);
  EXPECT_EQ(call_as(stranger, "GET", "/alert-rules").json()["rules"], json::array());

  // The memo is trimmed, an empty one is none; the flags default to push on, e-mail off.
  auto made = call("POST", "/alert-rules", with(good, "message", "  buy signal  ")).json()["rule"];
  EXPECT_EQ(made["message"], "buy signal");
  EXPECT_EQ(made["deliverPush"], true);
  EXPECT_EQ(made["deliverEmail"], false);
  // A memo of only spaces trims to empty and is stored as null. `deliverEmail` can be turned on in
  // the same PATCH.
  auto cleared = call("PATCH", "/alert-rules/" + std::string(made["id"]), json{{"message", " "}, {"deliverEmail", true}});
  EXPECT_EQ(cleared.json()["rule"]["message"], nullptr);
  EXPECT_EQ(cleared.json()["rule"]["deliverEmail"], true);
  EXPECT_EQ(call("DELETE", "/alert-rules/" + std::string(made["id"])).status, 200);
  // A deleted rule is gone, so a second delete is not found.
  EXPECT_EQ(call("DELETE", "/alert-rules/" + std::string(made["id"])).status, 404);
}

TEST_F(Alerts, AChatRequestSetsAPriceAlertThatFiresOnceAndCanBeCancelled) {
  auto s = series("NVDA");
  double hi = s[0].price;
  for (const auto& r : s) hi = std::max(hi, r.price);
  ASSERT_GT(hi, s[0].price);
  // A level between the price now and the series' high, written as a person would.
  double level = std::floor((s[0].price + hi) / 2 * 100) / 100;
  ASSERT_GT(level, s[0].price);
  char text[32];
  // The level is written with two decimals, as a person would type it.
  std::snprintf(text, sizeof text, "%.2f", level);
  auto answer = ask(server_->port(), bearer(token_), question(std::string("alert me if NVDA hits ") + text));
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_NE(answer_text(answer.events).find("Done: I'll alert you when **NVDA** rises to"), std::string::npos)
      << answer_text(answer.events);

  // In Spanish, below the price: a BELOW alert, answered in Spanish.
  auto spanish = ask(server_->port(), bearer(token_), question("avísame si NVDA toca 1", "es"));
  EXPECT_NE(answer_text(spanish.events).find("Hecho: te avisaré cuando **NVDA** baje hasta"), std::string::npos)
      << answer_text(spanish.events);

  auto alerts = call("GET", "/price-alerts").json()["alerts"];
  ASSERT_EQ(alerts.size(), 2u);
  // The order of alerts is not relied on; the ABOVE one is picked by its condition.
  json above = alerts[0]["condition"] == "ABOVE" ? alerts[0] : alerts[1];
  EXPECT_EQ(above["symbol"], "NVDA");
  EXPECT_EQ(above["assetType"], "STOCK");
  EXPECT_EQ(above["threshold"], level);
  EXPECT_EQ(above["status"], "active");
  // No evaluation has run yet, so nothing is unread.
  EXPECT_EQ(call("GET", "/price-alerts?status=triggered_unread").json()["alerts"], json::array());

  // It fires once, at the first minute the price reaches the level, and stays unread.
  int due = -1;
  for (int m = 0; m < minutes && due < 0; ++m)
    if (s[m].price >= level) due = m;
  int fired = -1;
  // Every minute is evaluated, so a second firing of the same alert would be caught.
  for (int m = 0; m < minutes; ++m) {
    json report = evaluate(m);
    for (const auto& a : report["firedPriceAlerts"])
      if (a["id"] == above["id"]) {
        EXPECT_EQ(fired, -1) << "fired twice";
        fired = m;
      }
  }
  EXPECT_EQ(fired, due);
  auto unread = call("GET", "/price-alerts?status=triggered_unread").json()["alerts"];
  ASSERT_EQ(unread.size(), 1u);
  EXPECT_EQ(unread[0]["id"], above["id"]);
  EXPECT_EQ(unread[0]["status"], "triggered_unread");

  // Cancelled one by one, and in bulk.
  EXPECT_EQ(call("DELETE", "/price-alerts/" + std::string(above["id"])).status, 200);
  EXPECT_EQ(call("GET", "/price-alerts").json()["alerts"].size(), 1u);
  // The lower-case symbol matches NVDA. The only alert left is the BELOW one, so one is deleted.
  auto bulk = call("DELETE", "/price-alerts/bulk", json{{"symbol", "nvda"}});
  EXPECT_EQ(bulk.json()["deleted"], 1);
  EXPECT_EQ(call("GET", "/price-alerts").json()["alerts"], json::array());

  // A guest asking gets told why, and no alert is kept.
  std::string guest = new_guest(client())["accessToken"];
  auto refused = ask(server_->port(), bearer(guest), question("alert me if NVDA hits 1000"));
  EXPECT_NE(answer_text(refused.events).find("Price alerts need a full account"), std::string::npos)
      << answer_text(refused.events);
  // The table is empty only because both alerts above were deleted and the guest's request stored
  // nothing.
  EXPECT_EQ(count_rows(server_->data_dir(), "SELECT 1 FROM price_alerts"), 0);
}

TEST_F(Alerts, DeviceTokensReceiveThePushesOfFiredAlerts) {
  struct Case {
    json body;
    int status;
    std::string code;
  };
  // An empty token counts as missing. A token of 4097 characters or one with a space is invalid. A
  // non-string token is a field error. The platform "Desktop Web" is refused while "desktop_web"
  // is accepted below.
  const Case refusals[] = {
      {json::object(), 400, "token_required"},
      {json{{"token", ""}}, 400, "token_required"},
      {json{{"token", std::string(4097, 't')}}, 400, "invalid_token"},
      {json{{"token", "has space"}}, 400, "invalid_token"},
      {json{{"token", 12}}, 400, "invalid_field"},
      {json{{"token", "tok"}, {"platform", "Desktop Web"}}, 400, "invalid_platform"},
  };
  for (const auto& c : refusals) {
    auto r = call("POST", "/users/me/device-tokens", c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << " " << r.body;
    EXPECT_EQ(r.json()["code"], c.code) << c.body.dump();
  }
  // A long token with a prefix and a colon is accepted as long as it stays under the length limit.
  std::string device = "fcm:" + std::string(150, 'x');
  ASSERT_EQ(call("POST", "/users/me/device-tokens", json{{"token", device}, {"platform", "desktop_web"}}).status, 200);
  ASSERT_EQ(call("POST", "/users/me/device-tokens", json{{"token", "old-device"}}).status, 200);
  // Deleting reports whether the token existed, so a second delete of the same token answers
  // false.
  ASSERT_EQ(call("DELETE", "/users/me/device-tokens", json{{"token", "old-device"}}).json()["deleted"], true);
  EXPECT_EQ(call("DELETE", "/users/me/device-tokens", json{{"token", "old-device"}}).json()["deleted"], false);

  // Two rules that fire at once, one of them without push.
  std::size_t before = outbox().size();
  // GT 1 and LT 1e9 both hold at the first evaluation, so both fire together. Only the first
  // delivers push, so exactly one message is expected.
  json pushed = create("AMZN", "GT", 1);
  create("AMZN", "LT", 1e9, false);
  // The memo is appended to the push body as written, tags included.
  auto call_memo = call("PATCH", "/alert-rules/" + std::string(pushed["id"]), json{{"message", "<b>take profit</b>"}});
  ASSERT_EQ(call_memo.status, 200);
  // With no `at`, the evaluation uses the server's own fixed clock.
  json report = client().post_json("/dev/alerts/evaluate", json::object()).json();
  EXPECT_EQ(report["at"], instant(0));  // the market clock's own time
  auto sent = outbox();
  ASSERT_EQ(sent.size(), before + 1);
  json message;
  for (const auto& m : sent)
    if (m["data"]["ruleId"] == pushed["id"]) message = m;
  EXPECT_EQ(message["token"], device);
  EXPECT_EQ(message["notification"]["title"], "AMZN alert");
  EXPECT_EQ(message["notification"]["body"], "Alert when AMZN > $1 \u2014 <b>take profit</b>");
  EXPECT_EQ(message["data"]["type"], "alert_rule");
  std::string link = message["data"].value("deepLink", "");
  // The deep link must be an absolute http or https URL.
  EXPECT_TRUE(link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0) << link;

  // After the token is forgotten nothing more is sent to it.
  ASSERT_EQ(call("DELETE", "/users/me/device-tokens", json{{"token", device}}).status, 200);
  ASSERT_EQ(call("PATCH", "/alert-rules/" + std::string(pushed["id"]), json{{"status", "ACTIVE"}}).status, 200);
  client().post_json("/dev/alerts/evaluate", json{{"at", instant(1)}});
  EXPECT_EQ(outbox().size(), before + 1);
}

}  // namespace
}  // namespace vexa::server::testing
