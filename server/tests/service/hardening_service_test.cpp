// What a hostile or careless caller can send, against the real server: deep JSON, bad numbers and times,
// floods of sign-ins, too many connections and streams, and storage faults. Each is refused with a clear
// error, and the server keeps answering everyone else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <boost/asio.hpp>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "support/api.hpp"
#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
namespace fs = std::filesystem;
namespace asio = boost::asio;
using nlohmann::json;

HeaderList json_type() { return {{"Content-Type", "application/json"}}; }

void expect_still_answering(const HttpClient& client) {
  auto health = client.get("/health");
  EXPECT_EQ(health.status, 200) << health.body;
}

// The routes the server lists, as (method, path pattern), read from the running server itself.
std::set<std::pair<std::string, std::string>> listed_routes(const HttpClient& client) {
  auto listed = client.get("/dev/routes").json();
  EXPECT_TRUE(listed.is_array());
  std::set<std::pair<std::string, std::string>> routes;
  for (const auto& r : listed) routes.emplace(r["method"].get<std::string>(), r["path"].get<std::string>());
  return routes;
}

// A path pattern with its parameters filled by values the routes know, so a request gets as far as its input.
std::string concrete(const std::string& pattern) {
  const bool crypto = pattern.starts_with("/crypto/");
  const std::pair<std::string, std::string> values[] = {
      {"{symbol}", crypto ? "BTC-USD" : "AAPL"},
      {"{provider}", "google"},
      {"{group}", "market"},
      {"{id}", "welcome"},
      {"{version}", "1.0.0"},
      {"{file}", "package.tar.gz"},
  };
  std::string path = pattern;
  for (const auto& [name, value] : values) {
    for (auto at = path.find(name); at != std::string::npos; at = path.find(name))
      path.replace(at, name.size(), value);
  }
  return path;
}

// Every route that reads a JSON body.
const std::set<std::string> body_routes = {
    "/auth/register",
    "/auth/login",
    "/auth/upgrade-guest",
    "/auth/refresh",
    "/auth/logout",
    "/auth/forgot-password",
    "/auth/reset-password",
    "/auth/apple",
    "/auth/google/poll-session",
    "/auth/google/poll",
    "/auth/apple/poll-session",
    "/auth/apple/poll",
    "/analytics/event",
    "/analytics/firebase-instance-id",
    "/attribution/claim",
};

// Every route the server lists gets every bad body; the ones that read a body refuse each with a clear 400,
// the others ignore it; none fails, and the server answers afterwards.
TEST(BadInput, EveryRouteRefusesDeepNestingAndMalformedJson) {
  TestServer server({.extra_args = {"--auth-rate-limit", "100000"}, .dev = true});
  auto client = server.client();
  auto routes = listed_routes(client);
  for (const auto& path : body_routes)
    EXPECT_TRUE(routes.contains({"POST", path})) << path << " is not listed";

  // A few hundred thousand levels, far under the body limit: once enough to overflow a recursive parser.
  const std::string deep_array = std::string(300'000, '[') + std::string(300'000, ']');
  std::string deep_object;
  for (int i = 0; i < 100; ++i) deep_object += "{\"a\":";
  deep_object += "1";
  deep_object.append(100, '}');
  struct Case {
    std::string name;
    std::string body;
    std::string code;  // what a route that reads its body answers; empty: any answer but a fault
  };
  const Case cases[] = {
      {"deep arrays", deep_array, "json_too_deep"},
      {"deep objects", deep_object, "json_too_deep"},
      {"deep inside a field", "{\"email\":" + deep_array + "}", "json_too_deep"},
      {"unclosed", "{\"email\":", "invalid_json"},
      {"not JSON", "email=a@b.c", "invalid_json"},
      {"an array", "[1,2]", "invalid_json"},
      {"NaN literal", "{\"email\": NaN}", "invalid_json"},
      {"Infinity literal", "{\"limit\": Infinity}", "invalid_json"},
      {"number overflow", "{\"limit\": 1e400, \"count\": -1e400}", ""},
      {"int64 edges", "{\"limit\": -9223372036854775808, \"count\": 18446744073709551616, \"days\": -1}", ""},
  };
  for (const auto& [method, path] : routes) {
    if (method == "GET") continue;
    // A guest of its own for each route: logging out or deleting the account must not spoil the next one.
    HeaderList headers = json_type();
    headers.emplace_back("Authorization", "Bearer " + new_guest(client)["accessToken"].get<std::string>());
    const bool reads_body = body_routes.contains(path);
    for (const auto& c : cases) {
      auto r = client.request(method, concrete(path), headers, c.body);
      EXPECT_TRUE(r.status >= 200 && r.status < 500)
          << method << " " << path << " / " << c.name << ": " << r.status;
      if (!reads_body || c.code.empty()) continue;
      EXPECT_EQ(r.status, 400) << path << " / " << c.name << ": " << r.body.substr(0, 200);
      EXPECT_EQ(r.json()["code"], c.code) << path << " / " << c.name;
      EXPECT_TRUE(r.json()["message"].is_string()) << path << " / " << c.name;
    }
  }
  auto spanish = client.request(
      "POST", "/auth/login", {{"Content-Type", "application/json"}, {"Accept-Language", "es"}}, deep_array);
  EXPECT_EQ(spanish.json()["message"], "El cuerpo JSON está anidado demasiado (64 niveles como máximo)");
  expect_still_answering(client);
  // Sixty-four levels are fine: the body is read, and refused only for what it says.
  std::string at_limit = std::string(63, '[') + std::string(63, ']');
  auto r = client.post_json("/auth/login", json::parse("{\"email\":" + at_limit + "}"));
  EXPECT_EQ(r.json()["code"], "invalid_field") << r.body;
}

TEST(BadInput, BodyFieldsOfTheWrongKindAreNamed) {
  TestServer server;
  auto client = server.client();
  const json bodies[] = {
      {{"email", 1e308}, {"password", "x"}},
      {{"email", -9223372036854775807LL - 1}, {"password", "x"}},
      {{"email", 18446744073709551615ULL}, {"password", "x"}},
      {{"email", json::array()}, {"password", "x"}},
      {{"email", "a@b.c"}, {"password", json::object()}},
  };
  for (const auto& body : bodies) {
    auto r = client.post_json("/auth/login", body);
    EXPECT_EQ(r.status, 400) << body.dump();
    EXPECT_EQ(r.json()["code"], "invalid_field") << body.dump();
  }
}

// The names that routes read numbers and times from.
const std::string number_and_time_names[] = {
    "limit",      "top",          "days",         "years", "sinceHours", "minPctChange",
    "multiplier", "sentimentMin", "sentimentMax", "start", "end",        "start_date",
    "end_date",   "count",        "interval_ms",  "ms",    "page"};
// Values no number or time parameter can use: always refused.
const std::string unreadable_values[] = {
    "NaN",
    "nan",
    "inf",
    "-Infinity",
    "1e400",
    "-1e400",
    "9223372036854775808",
    "-9223372036854775809",
    "99999999999999999999999",
    "0x10",
    "1.5.5",
    "12abc",
    "%00",
    "9999-99-99",
    "0001-01-01",
    "9999-12-31",
    "2026-02-30",
    "2026-12-15T25:00",
};
// Readable, but outside the range of every number a route reads: refused with the range in the message.
// Some are also times inside the calendar window (counts beyond 10^11 are epoch milliseconds), which a route
// that reads only times may use.
struct Extreme {
  std::string value;
  bool time_in_window;
};
const Extreme extreme_values[] = {
    {"-1", true},
    {"-9223372036854775808", false},
    {"9223372036854775807", false},
    {"-62135596800", true},  // 1968 as milliseconds
    {"253402300800000", false},
};

// Every GET route that reads a number or a time from its query, with what else it needs to get that far.
const std::map<std::string, std::string> query_routes = {
    {"/stocks/bars", "symbol=AAPL&timeframe=1Day"},
    {"/crypto/bars", "symbol=BTC-USD&timeframe=1Hour"},
    {"/commodities/timeseries", "symbol=GC"},
    {"/forex/timeseries", "pair=EURUSD"},
    {"/commodities/seasonality", "symbol=GC"},
    {"/news", "symbol=AAPL"},
    {"/news/feed", ""},
    {"/news/sentiment-timeline", "symbol=AAPL"},
    {"/movers/stocks", ""},
    {"/movers/crypto", ""},
    {"/movers/forex", ""},
    {"/movers/premarket", ""},
    {"/movers/unusual-volume", ""},
    {"/movers/52w-extremes", ""},
    {"/assets/search", "q=app"},
    {"/dashboard/prediction-markets", ""},
    {"/finra/short-volume", "symbol=AAPL"},
    {"/insider/aggregated", "symbol=AAPL"},
    {"/insider/by-name", "name=cook"},
    {"/uw/market-flow", ""},
    {"/uw/market-darkpool", ""},
    {"/uw/oi-change", ""},
    {"/uw/ticker/{symbol}/bundle", ""},
    {"/stocks/{symbol}/filings", ""},
    {"/stocks/{symbol}/politician-trades", ""},
    {"/crypto/{symbol}/orderbook", ""},
    {"/crypto/{symbol}/trades", ""},
    {"/heatmap/crypto", ""},
    {"/conversations", ""},
    {"/activity", ""},
    {"/dev/events", ""},
    {"/dev/sleep", ""},
};
// Routes whose size the backend contract documents as clamped: out-of-range sizes get the nearest bound.
const std::set<std::string> clamping_routes = {
    "/heatmap/crypto",
    "/uw/market-flow",
    "/uw/market-darkpool",
    "/uw/oi-change",
    "/uw/ticker/{symbol}/bundle",
};
// Routes that read times and no other number.
const std::set<std::string> time_routes = {
    "/stocks/bars",
    "/crypto/bars",
    "/commodities/timeseries",
    "/forex/timeseries",
};

// Every GET route the server lists gets every bad value in every number and time name at once. The routes
// that read one refuse the unreadable values, and the readable ones outside their ranges, with a clear 400
// in both languages that says what the value must be; no route fails or runs away, and the server answers
// afterwards.
TEST(BadInput, EveryRouteRefusesNumbersAndTimesItCannotUse) {
  TestServer server({.extra_args = {"--auth-rate-limit", "100000"}, .dev = true});
  auto client = server.client();
  auto routes = listed_routes(client);
  for (const auto& [path, needs] : query_routes)
    EXPECT_TRUE(routes.contains({"GET", path})) << path << " is not listed";
  HeaderList auth = bearer(new_guest(client)["accessToken"]);
  struct Value {
    std::string text;
    bool unreadable;
    bool time_in_window;
  };
  std::vector<Value> values;
  for (const auto& v : unreadable_values) values.push_back({v, true, false});
  for (const auto& e : extreme_values) values.push_back({e.value, false, e.time_in_window});

  for (const auto& [method, path] : routes) {
    if (method != "GET") continue;
    auto known = query_routes.find(path);
    const bool reads_query = known != query_routes.end();
    for (const auto& value : values) {
      // Routes that read no number or time get a sample only: what matters there is that nothing breaks.
      if (!reads_query && value.text != "NaN" && value.text != "9223372036854775807") continue;
      std::string target = concrete(path) + "?" + (reads_query ? known->second : "");
      for (const auto& name : number_and_time_names)
        target += (target.back() == '?' ? "" : "&") + name + "=" + value.text;
      auto r = client.get(target, auth);
      EXPECT_TRUE(r.status >= 200 && r.status < 500)
          << target << " -> " << r.status << " " << r.body.substr(0, 200);
      if (r.status == 200 && r.header("Content-Type") == "application/json") {
        EXPECT_LT(r.body.size(), 8u * 1024 * 1024) << target;
      }
      if (!reads_query) continue;
      if (!value.unreadable && clamping_routes.contains(path)) {
        EXPECT_EQ(r.status, 200) << target << ": " << r.body.substr(0, 200);
        continue;
      }
      if (!value.unreadable && value.time_in_window && time_routes.contains(path)) continue;
      EXPECT_EQ(r.status, 400) << target << ": " << r.body.substr(0, 200);
      if (!r.json().is_object()) continue;
      EXPECT_EQ(r.json()["code"], "invalid_parameter") << target;
      std::string message = r.json()["message"].is_string() ? r.json()["message"].get<std::string>() : "";
      EXPECT_TRUE(message.find(" from ") != std::string::npos ||
                  message.find(" between ") != std::string::npos)
          << target << ": the refusal does not say what the value must be: " << message;
    }
  }
  auto es =
      client.get("/movers/stocks?top=NaN", {{"Authorization", auth[0].second}, {"Accept-Language", "es"}});
  EXPECT_EQ(es.status, 400);
  EXPECT_NE(es.json()["message"].get<std::string>().find("parámetro \"top\""), std::string::npos) << es.body;
  expect_still_answering(client);
}

// Out of range is refused with the range named, in both languages; a documented clamp answers within it.
TEST(BadInput, SizesOutOfRangeAreRefusedUnlessTheirClampIsDocumented) {
  TestServer server;
  auto client = server.client();
  HeaderList auth = bearer(new_guest(client)["accessToken"]);
  struct Case {
    std::string target;
    std::string says;
  } refused[] = {
      {"/movers/stocks?top=0", "from 1 to 100"},
      {"/movers/stocks?top=101", "from 1 to 100"},
      {"/news/feed?limit=-9223372036854775808", "from 1 to 200"},
      {"/assets/search?q=app&limit=51", "from 1 to 50"},
      {"/movers/unusual-volume?multiplier=0.5", "from 1 to 50"},
      {"/news/feed?sentimentMin=-2", "from -1 to 1"},
      {"/conversations?limit=101", "from 1 to 100"},
  };
  for (const auto& c : refused) {
    auto r = client.get(c.target, auth);
    EXPECT_EQ(r.status, 400) << c.target << ": " << r.body;
    EXPECT_NE(r.json()["message"].get<std::string>().find(c.says), std::string::npos)
        << c.target << ": " << r.body;
  }
  auto es =
      client.get("/movers/stocks?top=0", {{"Authorization", auth[0].second}, {"Accept-Language", "es"}});
  EXPECT_NE(es.json()["message"].get<std::string>().find("entre 1 y 100"), std::string::npos) << es.body;

  struct Clamp {
    std::string target;
    std::size_t most_rows;
  } clamps[] = {
      {"/heatmap/crypto?limit=0", 1},
      {"/heatmap/crypto?limit=9223372036854775807", 250},
      {"/uw/market-flow?limit=-5", 1},
  };
  for (const auto& c : clamps) {
    auto r = client.get(c.target, auth);
    ASSERT_EQ(r.status, 200) << c.target << ": " << r.body.substr(0, 200);
    json body = r.json();
    const json& rows = body.contains("tiles") ? body["tiles"] : body["data"];
    ASSERT_TRUE(rows.is_array()) << c.target << ": " << r.body.substr(0, 200);
    EXPECT_LE(rows.size(), c.most_rows) << c.target;
  }
}

TEST(BadInput, AnExtremeStartForBarsIsRefusedAtOnce) {
  TestServer server;
  auto client = server.client();
  HeaderList auth = bearer(new_guest(client)["accessToken"]);
  for (std::string start : {"-9223372036854775808", "-99999999999", "1000-01-01", "-62135596800"}) {
    for (std::string timeframe : {"1Day", "1Week", "1Min"}) {
      auto r = client.get("/stocks/bars?symbol=AAPL&timeframe=" + timeframe + "&start=" + start, auth);
      EXPECT_EQ(r.status, 400) << start << " " << timeframe << ": " << r.body.substr(0, 200);
    }
  }
  auto es = client.get("/stocks/bars?symbol=AAPL&timeframe=1Day&start=NaN",
                       {{"Authorization", auth[0].second}, {"Accept-Language", "es"}});
  EXPECT_EQ(es.status, 400);
  EXPECT_NE(es.json()["message"].get<std::string>().find("parámetro"), std::string::npos) << es.body;
  expect_still_answering(client);
}

TEST(RateLimits, EachSignInKindIsLimitedPerAddressWithRetryAfter) {
  TestServer server({.extra_args = {"--auth-rate-limit", "3"}});
  auto client = server.client();
  json guest = new_guest(client);
  struct Kind {
    std::string name;
    std::function<HttpResponse(int)> attempt;
  };
  const Kind kinds[] = {
      {"guest", [&](int) { return client.post_json("/auth/guest", json::object()); }},
      {"register",
       [&](int i) {
         std::ostringstream email;
         email << "r" << i << "@example.com";
         return client.post_json("/auth/register", {{"email", email.str()}, {"password", "long enough"}});
       }},
      {"login",
       [&](int) {
         return client.post_json("/auth/login", {{"email", "r0@example.com"}, {"password", "long enough"}});
       }},
      {"forgot",
       [&](int) {
         return client.post_json("/auth/forgot-password", {{"email", "r0@example.com"}});
       }},
      {"upgrade",
       [&](int) {
         return client.post_json("/auth/upgrade-guest", {{"email", "bad"}, {"password", "long enough"}},
                                 bearer(guest["accessToken"]));
       }},
  };
  for (const auto& kind : kinds) {
    // The guest fixture took one of the three guest creations already.
    int allowed = kind.name == "guest" ? 2 : 3;
    for (int i = 0; i < allowed; ++i) EXPECT_NE(kind.attempt(i).status, 429) << kind.name << " " << i;
    auto limited = kind.attempt(allowed);
    EXPECT_EQ(limited.status, 429) << kind.name << ": " << limited.body;
    EXPECT_EQ(limited.json()["code"], "rate_limited");
    ASSERT_TRUE(limited.header("Retry-After")) << kind.name;
    EXPECT_GT(std::stoi(*limited.header("Retry-After")), 0);
  }
  expect_still_answering(client);
  EXPECT_EQ(client.get("/auth/me", bearer(guest["accessToken"])).status, 200);
}

TEST(RateLimits, AFloodOfPasswordHashingLeavesTheRestAnswering) {
  TestServer server({.extra_args = {"--auth-rate-limit", "100000"}});
  auto client = server.client();
  json guest = new_guest(client);
  std::atomic<bool> flooding{true};
  std::atomic<int> hashed{0}, busy{0}, other{0};
  std::vector<std::thread> flood;
  for (int t = 0; t < 24; ++t) {
    flood.emplace_back([&, t] {
      for (int i = 0; flooding; ++i) {
        std::ostringstream email;
        email << "f" << t << "-" << i << "@example.com";
        auto r = client.post_json("/auth/register", {{"email", email.str()}, {"password", "flood password"}});
        if (r.status == 200) {
          ++hashed;
        } else if (r.status == 503 && r.header("Retry-After") && r.json()["code"] == "busy") {
          ++busy;
        } else {
          ++other;
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // While the flood runs: health, the caller's own record and token refreshes all answer.
  for (int i = 0; i < 5; ++i) {
    expect_still_answering(client);
    EXPECT_EQ(client.get("/auth/me", bearer(guest["accessToken"])).status, 200);
    auto refreshed = client.post_json("/auth/refresh", {{"refreshToken", guest["refreshToken"]}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    guest = refreshed.json();
  }
  flooding = false;
  for (auto& t : flood) t.join();
  EXPECT_GT(hashed.load(), 0);
  EXPECT_GT(busy.load(), 0) << "24 callers at once should find the hashing pool full";
  EXPECT_EQ(other.load(), 0);
}

// A stop does not work through the sign-ins still waiting for a hashing thread: they hear "shutting down" at
// once, leave nothing half-made, and the server exits without the backlog.
TEST(RateLimits, AStopTurnsAwaySignInsWaitingForHashing) {
  TestServer server({.extra_args = {"--auth-rate-limit", "100000"}, .dev = true});
  auto client = server.client();
  auto sign_up = [&client](const std::string& email) {
    return client.post_json("/auth/register", {{"email", email}, {"password", "queued password"}});
  };
  // Every hashing thread is held for longer than the test lasts, so the sign-ups below can only wait.
  ASSERT_EQ(client.post_json("/dev/hashing/hold?ms=60000", json::object()).status, 200);
  std::vector<std::future<HttpResponse>> waiting;
  for (std::string email : {"queued-1@example.com", "queued-2@example.com"})
    waiting.push_back(std::async(std::launch::async, sign_up, email));
  auto queued = [&client] { return client.get("/dev/stats").json()["hashingWaiting"].get<int>(); };
  for (int i = 0; i < 400 && queued() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_EQ(queued(), 2);
  auto full = sign_up("third@example.com");
  EXPECT_EQ(full.status, 503);
  EXPECT_NE(full.json()["message"].get<std::string>().find("busy"), std::string::npos) << full.body;

  ::kill(server.pid(), SIGTERM);
  for (auto& answer : waiting) {
    HttpResponse r = answer.get();
    EXPECT_EQ(r.status, 503) << r.body;
    EXPECT_EQ(r.json()["code"], "busy");
    EXPECT_NE(r.json()["message"].get<std::string>().find("shutting down"), std::string::npos) << r.body;
    EXPECT_TRUE(r.header("Retry-After"));
  }
  EXPECT_EQ(server.stop(0), 0);

  TestServer again({.data_dir = server.data_dir()});
  auto login = again.client().post_json("/auth/login",
                                        {{"email", "queued-1@example.com"}, {"password", "queued password"}});
  EXPECT_EQ(login.status, 401) << "a sign-up that was turned away left an account behind";
}

// An idle connection that has sent nothing yet.
struct OpenSocket {
  explicit OpenSocket(asio::io_context& io, unsigned short port) : socket(io) {
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
  }
  // What the server sent before closing (bounded wait).
  std::string read_all() {
    std::string out;
    char buffer[4096];
    socket.non_blocking(false);
    timeval tv{3, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    for (;;) {
      boost::system::error_code ec;
      std::size_t n = socket.read_some(asio::buffer(buffer), ec);
      out.append(buffer, n);
      if (ec) break;
    }
    return out;
  }
  asio::ip::tcp::socket socket;
};

TEST(ConnectionLimits, AnAddressOverItsShareIsToldAndTheOthersKeepTheirs) {
  TestServer server({.extra_args = {"--max-connections-per-address", "3"}});
  asio::io_context io;
  std::vector<std::unique_ptr<OpenSocket>> held;
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<OpenSocket>(io, server.port()));
  OpenSocket extra(io, server.port());
  std::string refused = extra.read_all();
  EXPECT_NE(refused.find("HTTP/1.1 429"), std::string::npos) << refused;
  EXPECT_NE(refused.find("Retry-After"), std::string::npos);
  EXPECT_NE(refused.find("Too many open connections or event streams from your address"), std::string::npos);
  held.pop_back();  // one closes: there is room again
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  expect_still_answering(server.client());
}

TEST(ConnectionLimits, AtTheLimitTheLongestIdleConnectionMakesRoom) {
  TestServer server({.extra_args = {"--max-connections", "2"}});
  asio::io_context io;
  OpenSocket oldest(io, server.port());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  OpenSocket newer(io, server.port());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A third caller is served; the socket that said nothing for longest is closed without an answer.
  expect_still_answering(server.client());
  EXPECT_EQ(oldest.read_all(), "");
  boost::system::error_code ec;
  asio::write(newer.socket, asio::buffer(std::string("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")), ec);
  ASSERT_FALSE(ec);
  EXPECT_NE(newer.read_all().find("HTTP/1.1 200"), std::string::npos) << "the newer idle socket was closed too";
}

TEST(ConnectionLimits, AServerWhoseConnectionsAreAllBusySays503) {
  TestServer server({.extra_args = {"--max-connections", "2"}, .dev = true});
  StreamReader one(server.port(), "/dev/events?count=0&interval_ms=100");
  StreamReader two(server.port(), "/dev/events?count=0&interval_ms=100");
  ASSERT_EQ(one.status(), 200);
  ASSERT_EQ(two.status(), 200);
  asio::io_context io;
  OpenSocket third(io, server.port());
  std::string refused = third.read_all();
  EXPECT_NE(refused.find("HTTP/1.1 503"), std::string::npos) << refused;
  EXPECT_NE(refused.find("server_full"), std::string::npos);
}

TEST(StreamLimits, StreamsAreCappedPerAddressAndHeadProducesNothing) {
  TestServer server({.extra_args = {"--max-streams-per-address", "2"}, .dev = true});
  auto client = server.client();
  StreamReader one(server.port(), "/dev/events?count=0&interval_ms=100");
  StreamReader two(server.port(), "/dev/events?count=0&interval_ms=100");
  ASSERT_EQ(one.status(), 200);
  ASSERT_EQ(two.status(), 200);
  auto third = client.get("/dev/events?count=0&interval_ms=100");
  EXPECT_EQ(third.status, 429);
  EXPECT_TRUE(third.header("Retry-After"));
  EXPECT_EQ(third.json()["code"], "too_many_connections");

  // HEAD answers the stream's headers only, and does not take a stream slot.
  auto head = client.request("HEAD", "/dev/events?count=0&interval_ms=100");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Type"), "text/event-stream; charset=utf-8");
  EXPECT_TRUE(head.body.empty());
  EXPECT_EQ(client.get("/dev/stats").json()["streams"], 2);

  one.close();
  for (int i = 0; i < 100 && client.get("/dev/stats").json()["streams"] != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  StreamReader again(server.port(), "/dev/events?count=1");
  EXPECT_EQ(again.status(), 200);
}

TEST(StreamLimits, AClientThatKeepsSendingDuringAStreamIsDropped) {
  TestServer server({.dev = true});
  asio::io_context io;
  OpenSocket s(io, server.port());
  asio::write(
      s.socket,
      asio::buffer(std::string("GET /dev/events?count=0&interval_ms=1000 HTTP/1.1\r\nHost: x\r\n\r\n")));
  std::string junk(16 * 1024, 'x');
  boost::system::error_code ec;
  for (int i = 0; i < 64 && !ec; ++i) asio::write(s.socket, asio::buffer(junk), ec);
  s.read_all();
  // The server closed the connection instead of buffering a megabyte.
  EXPECT_NE(server.log().find("event stream dropped"), std::string::npos) << server.log();
  expect_still_answering(server.client());
}

TEST(Refresh, ALostAnswerDoesNotEndTheSession) {
  TestServer server;
  auto client = server.client();
  json guest = new_guest(client);
  auto lost = client.post_json("/auth/refresh", {{"refreshToken", guest["refreshToken"]}});
  ASSERT_EQ(lost.status, 200);
  // The client never saw `lost` and tries again with the old token, well after any race would be over.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  auto again = client.post_json("/auth/refresh", {{"refreshToken", guest["refreshToken"]}});
  ASSERT_EQ(again.status, 200) << again.body;
  auto next = client.post_json("/auth/refresh", {{"refreshToken", again.json()["refreshToken"]}});
  ASSERT_EQ(next.status, 200);
  // Now the old token is two generations behind a used one: that is a stolen copy.
  EXPECT_EQ(client.post_json("/auth/refresh", {{"refreshToken", guest["refreshToken"]}}).status, 401);
  EXPECT_EQ(client.get("/auth/me", bearer(next.json()["accessToken"])).status, 401);
}

TEST(WebBuild, PagesCarryTheContentSecurityPolicy) {
  TempDir web;
  std::ofstream(web.path() / "index.html")
      << "<html><head><script>window.x=1</script>"
         "<script type=\"module\" src=\"/assets/a.js\"></script></head></html>";
  fs::create_directories(web.path() / "assets");
  std::ofstream(web.path() / "assets" / "a.js") << "export{}";
  TestServer server({.web_root = web.path()});
  HttpClient site(*server.web_port());
  for (std::string path : {"/", "/watchlists"}) {
    auto page = site.get(path);
    ASSERT_EQ(page.status, 200) << path;
    std::string csp = page.header("Content-Security-Policy").value_or("");
    const std::string parts[] = {"default-src 'self'",
                                 "frame-ancestors 'none'",
                                 "base-uri 'none'",
                                 "form-action 'none'",
                                 "object-src 'none'",
                                 "http://127.0.0.1:" + std::to_string(server.port()),
                                 "'sha256-"};
    for (const auto& part : parts)
      EXPECT_NE(csp.find(part), std::string::npos) << path << ": " << part << " in " << csp;
    EXPECT_EQ(csp.find("unsafe-eval"), std::string::npos);
    EXPECT_EQ(page.header("X-Frame-Options"), "DENY");
  }
  EXPECT_FALSE(site.get("/assets/a.js").header("Content-Security-Policy"));
}

// Holds the database's write lock from outside, as another program would.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~WriteLock() { release(); }
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(StorageFaults, ABusyDatabaseIsToldAsBusyAndPasses) {
  TestServer server({.extra_args = {"--db-busy-timeout", "200", "--auth-rate-limit", "100000"}});
  auto client = server.client();
  json guest = new_guest(client);
  {
    WriteLock lock(server.data_dir() / "vexa.db");
    auto r = client.post_json("/auth/guest", json::object());
    EXPECT_EQ(r.status, 503) << r.body;
    EXPECT_EQ(r.json()["code"], "storage_busy");
    EXPECT_EQ(r.header("Retry-After"), "2");
    expect_still_answering(client);
  }
  // Once the other program lets go, writes pass again. The server's own background writers may hold the
  // lock for a moment on a busy machine, so the client does what the 503 told it: tries again shortly.
  int status = 0;
  for (int attempt = 0; attempt < 10 && status != 200; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    status = client.post_json("/auth/guest", json::object()).status;
  }
  EXPECT_EQ(status, 200);
  EXPECT_EQ(client.get("/auth/me", bearer(guest["accessToken"])).status, 200);
}

TEST(StorageFaults, AFullDiskRefusesNewWritesAndLosesNothingCommitted) {
  TempDir dir;
  fs::path data = dir.path() / "data";
  { TestServer first({.data_dir = data}); }  // creates the database and keys without a limit
  std::vector<json> saved;
  // The first server may leave part of the database in its write-ahead log: room is counted past both.
  auto size_of = [&data](const char* name) {
    return fs::exists(data / name) ? fs::file_size(data / name) : 0;
  };
  {
    TestServer server({.data_dir = data,
                       .extra_args = {"--auth-rate-limit", "100000"},
                       .file_size_limit = size_of("vexa.db") + size_of("vexa.db-wal") + 256 * 1024});
    auto client = server.client();
    HttpResponse refused;
    for (int i = 0; i < 2000; ++i) {
      auto r = client.post_json("/auth/guest", json::object());
      if (r.status != 200) {
        refused = r;
        break;
      }
      saved.push_back(r.json());
    }
    ASSERT_EQ(refused.status, 507) << refused.body;
    EXPECT_EQ(refused.json()["code"], "storage_full");
    EXPECT_NE(refused.json()["message"].get<std::string>().find("free some space"), std::string::npos);
    ASSERT_FALSE(saved.empty());
    // Reads go on.
    expect_still_answering(client);
    EXPECT_EQ(client.get("/auth/me", bearer(saved.front()["accessToken"])).status, 200);
    server.stop(SIGTERM);
  }
  TestServer restarted({.data_dir = data});
  auto client = restarted.client();
  for (const auto& g : saved) EXPECT_EQ(client.get("/auth/me", bearer(g["accessToken"])).status, 200);
  EXPECT_EQ(client.post_json("/auth/guest", json::object()).status, 200);
}

TEST(StorageFaults, AReadOnlyDatabaseServesReadsAndRefusesWritesClearly) {
  TempDir dir;
  fs::path data = dir.path() / "data";
  json guest;
  {
    TestServer first({.data_dir = data});
    guest = new_guest(first.client());
    first.stop(SIGTERM);
  }
  auto before = count_rows(data, "SELECT * FROM users");
  fs::permissions(data / "vexa.db", fs::perms::owner_read, fs::perm_options::replace);
  {
    TestServer server({.data_dir = data, .respect_file_permissions = true});
    auto client = server.client();
    auto r = client.post_json("/auth/guest", json::object());
    EXPECT_EQ(r.status, 503) << r.body;
    EXPECT_EQ(r.json()["code"], "storage_read_only");
    EXPECT_NE(r.json()["message"].get<std::string>().find("permissions"), std::string::npos);
    EXPECT_EQ(client.get("/auth/me", bearer(guest["accessToken"])).status, 200);
    expect_still_answering(client);
    EXPECT_NE(server.log().find("cannot be written"), std::string::npos) << server.log();
  }
  fs::permissions(data / "vexa.db", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  EXPECT_EQ(count_rows(data, "SELECT * FROM users"), before);
}

TEST(StorageFaults, ADataFolderThatCannotBeWrittenStopsTheStartWithAClearMessage) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a folder owned by someone else: run as root";
  TempDir dir;
  fs::path data = dir.path() / "data";
  { TestServer first({.data_dir = data}); }
  // Owned by another user and not writable: the server can neither fix the mode nor create its files.
  ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
  fs::permissions(data, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  fs::remove(data / "vexa.db-wal");
  fs::remove(data / "vexa.db-shm");
  try {
    TestServer server({.data_dir = data, .respect_file_permissions = true});
    ADD_FAILURE() << "the server started on a data folder it cannot write";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot"), std::string::npos) << e.what();
  }
  ASSERT_EQ(chown(data.c_str(), 0, 0), 0);
}

TEST(StorageFaults, ADamagedDatabaseStopsTheStartAndIsLeftAsItIs) {
  TempDir dir;
  fs::path data = dir.path() / "data";
  { TestServer first({.data_dir = data}); }
  const std::string garbage(8192, '\x5a');
  std::ofstream(data / "vexa.db", std::ios::binary | std::ios::trunc) << garbage;
  fs::remove(data / "vexa.db-wal");
  fs::remove(data / "vexa.db-shm");
  try {
    TestServer server({.data_dir = data});
    ADD_FAILURE() << "the server started on a damaged database";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("left as it is"), std::string::npos) << e.what();
  }
  std::ifstream in(data / "vexa.db", std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, garbage);
}

}  // namespace
}  // namespace vexa::server::testing
