// Memory facts and briefing settings against the real server.
#include <gtest/gtest.h>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

class MemoryAndBriefs : public ::testing::Test {
 protected:
  // One server is shared by every test in the suite: it is created before the first test and
  // deleted after the last, so server state persists between tests.
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // A fresh guest for each test keeps facts, watchlists and briefing settings apart, even though
  // the tests share one server.
  void SetUp() override { token_ = new_guest(client())["accessToken"]; }

  HttpClient client() const { return server_->client(); }
  HttpResponse call(const std::string& method, const std::string& target,
                    const std::optional<json>& body = {}) {
    // Every call carries the current guest's bearer token and a JSON content type, even when it
    // sends no body; a body is serialised with dump().
    HeaderList headers = bearer(token_);
    headers.emplace_back("Content-Type", "application/json");
    return client().request(method, target, headers,
                            body ? std::optional<std::string>(body->dump()) : std::nullopt);
  }
  // Expects a 200 status and returns only the facts array.
  json facts() {
    auto r = call("GET", "/memory/facts");
    EXPECT_EQ(r.status, 200);
    return r.json()["facts"];
  }

  static TestServer* server_;
  std::string token_;
};
TestServer* MemoryAndBriefs::server_ = nullptr;

// Every fact carries the same client-chosen id; the import test checks that the server replaces it
// with its own.
json fact(const std::string& type, const std::string& content, json symbols = json::array()) {
  return {{"id", "client-id"}, {"type", type}, {"content", content}, {"symbols", std::move(symbols)}};
}

TEST_F(MemoryAndBriefs, ImportCountsWhatItTookAndWhy) {
  // Of the seven entries, two are taken. The third repeats the first once case, spacing and symbol
  // case are normalised. The unknown type, the non-object, the blank content and the symbol with a
  // space make the four malformed ones.
  auto r = call("POST", "/memory/facts",
                json{{"facts",
                      {fact("position", "I hold 50 AAPL", {"aapl"}), fact("goal", "Retire by 2040"),
                       fact("position", "i hold 50   aapl", {"AAPL"}),  // the same fact again
                       fact("mood", "Happy"), json("not an object"), fact("opinion", "   "),
                       fact("opinion", "Bad symbols", {"A A"})}}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json(),
            (json{{"injected", 2}, {"reasons", {{"duplicate", 1}, {"over_limit", 0}, {"malformed", 4}}}}));
  json list = facts();
  ASSERT_EQ(list.size(), 2u);
  for (const auto& f : list) {
    EXPECT_NE(f["id"], "client-id");
    // 24 characters is the length of an ISO 8601 UTC timestamp with milliseconds.
    EXPECT_EQ(f["recordedAt"].get<std::string>().size(), 24u);
  }
  // The test does not assume an order for the list, so it picks the position fact by its type.
  json position = list[0]["type"] == "position" ? list[0] : list[1];
  // The stored symbol is upper-cased, and the kept content is the first copy's, not the
  // duplicate's.
  EXPECT_EQ(position["symbols"], json::array({"AAPL"}));
  EXPECT_EQ(position["content"], "I hold 50 AAPL");
}

TEST_F(MemoryAndBriefs, ReplaceIsAllOrNothing) {
  call("POST", "/memory/facts",
       json{{"facts", {fact("goal", "Old goal"), fact("preference", "Old preference")}}});
  // One unusable fact refuses the whole replacement; the old facts stay.
  auto bad = call("POST", "/memory/facts/replace",
                  json{{"facts", {fact("goal", "New goal"), fact("nonsense", "x")}}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.json()["code"], "malformed_fact");
  EXPECT_EQ(facts().size(), 2u);
  // A facts field that is not an array is also refused, and the two old facts remain.
  EXPECT_EQ(call("POST", "/memory/facts/replace", json{{"facts", "nope"}}).status, 400);
  EXPECT_EQ(facts().size(), 2u);

  // "new goal." is counted as a duplicate of "New goal", so the duplicate check ignores case and a
  // trailing full stop; two facts are stored, and none of them is old.
  auto good =
      call("POST", "/memory/facts/replace",
           json{{"facts",
                 {fact("goal", "New goal"), fact("goal", "new goal."), fact("context", "Lives in Spain")}}});
  ASSERT_EQ(good.status, 200);
  EXPECT_EQ(good.json(),
            (json{{"injected", 2}, {"reasons", {{"duplicate", 1}, {"over_limit", 0}, {"malformed", 0}}}}));
  json list = facts();
  ASSERT_EQ(list.size(), 2u);
  for (const auto& f : list) EXPECT_NE(f["content"], "Old goal");
}

TEST_F(MemoryAndBriefs, DeletesBySymbolTypeOneOrAll) {
  call("POST", "/memory/facts",
       json{{"facts",
             {fact("position", "I hold 50 AAPL", {"AAPL"}),
              fact("opinion", "AAPL is cheap", {"AAPL", "MSFT"}), fact("opinion", "MSFT is dear", {"MSFT"}),
              fact("decision", "Sell TSLA", {"TSLA"}), fact("preference", "Dividends")}}});
  struct Case {
    json body;
    int deleted;
    int left;
  };
  // The cases run in order on one shared set of five facts. AAPL removes the position and the
  // AAPL/MSFT opinion, leaving 3. Opinion plus MSFT removes "MSFT is dear", leaving 2. Context
  // matches nothing. Decision removes the TSLA fact, leaving only the Dividends preference.
  const Case cases[] = {
      {{{"symbol", " aapl "}}, 2, 3},                     // any type naming AAPL
      {{{"type", "opinion"}, {"symbol", "MSFT"}}, 1, 2},  // both filters
      {{{"type", "context"}}, 0, 2},                      // nothing matches
      {{{"type", "decision"}}, 1, 1},
  };
  for (const auto& c : cases) {
    auto r = call("DELETE", "/memory/facts/bulk", c.body);
    ASSERT_EQ(r.status, 200) << c.body;
    // In every case the reply reports the same number as attempted and as deleted.
    EXPECT_EQ(r.json(), (json{{"deleted", c.deleted}, {"attempted", c.deleted}})) << c.body;
    EXPECT_EQ(facts().size(), static_cast<std::size_t>(c.left)) << c.body;
  }
  // Refused with 400: an empty filter, an unknown type, a symbol with a disallowed character, and
  // a type that is not a string.
  for (const json& bad :
       {json::object(), json{{"type", "mood"}}, json{{"symbol", "A;DROP"}}, json{{"type", 3}}})
    EXPECT_EQ(call("DELETE", "/memory/facts/bulk", bad).status, 400) << bad;

  // The one remaining fact is deleted by id; a second delete of the same id finds nothing and gets
  // 404.
  std::string id = facts()[0]["id"];
  EXPECT_EQ(call("DELETE", "/memory/facts/" + id).status, 200);
  EXPECT_EQ(call("DELETE", "/memory/facts/" + id).status, 404);
  call("POST", "/memory/facts", json{{"facts", {fact("goal", "A"), fact("goal", "B")}}});
  // A delete with no id or filter removes all of the guest's facts and reports how many it
  // removed.
  EXPECT_EQ(call("DELETE", "/memory/facts").json()["deleted"], 2);
  EXPECT_TRUE(facts().empty());
}

TEST_F(MemoryAndBriefs, BriefIsWrittenOnceTheWatchlistHoldsAnAsset) {
  EXPECT_EQ(call("GET", "/briefing/morning/latest").json(), (json{{"empty", true}}));
  // With no watchlist asset, generate is refused with 400, and so is an unknown type; after both
  // refusals the latest brief is still empty.
  auto r = call("POST", "/briefing/morning/generate?type=morning", json::object());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json()["message"], "Add at least one asset to your watchlist to generate Morning Brief.");
  EXPECT_EQ(call("POST", "/briefing/morning/generate?type=midnight", json::object()).status, 400);
  EXPECT_EQ(call("GET", "/briefing/morning/latest").json(), (json{{"empty", true}}));

  // An empty list is no better than none.
  std::string list_id = call("GET", "/watchlists/default").json()["id"];
  EXPECT_EQ(call("POST", "/briefing/morning/generate?type=morning", json::object()).status, 400);
  ASSERT_EQ(
      call("POST", "/watchlists/" + list_id + "/items", json{{"symbol", "AAPL"}, {"type", "STOCK"}}).status,
      201);
  auto brief = call("POST", "/briefing/morning/generate?type=morning", json::object());
  ASSERT_EQ(brief.status, 200) << brief.body;
  EXPECT_NE(brief.body.find("AAPL"), std::string::npos) << brief.body;
  // value("empty", false) treats a missing key as not empty, so this passes once a real brief
  // replaces the empty marker.
  EXPECT_NE(call("GET", "/briefing/morning/latest").json().value("empty", false), true);
}

TEST_F(MemoryAndBriefs, BriefingSettingsReadWithAnEmptyObjectAndCheckEveryField) {
  // An empty object changes nothing, so this PUT works as a read; a new guest gets the defaults
  // checked below.
  json defaults = call("PUT", "/briefing/morning/config", json::object()).json();
  EXPECT_EQ(defaults["briefingTime"], "07:00");
  EXPECT_TRUE(defaults["briefingTimezone"].is_null());
  EXPECT_EQ(defaults["briefingTypes"], json::array());
  EXPECT_EQ(defaults["briefingEnabled"], false);

  // The widget's "Enable".
  auto enabled = call(
      "PUT", "/briefing/morning/config",
      json{{"time", "06:45"},
           {"timezone", "Europe/Madrid"},
           {"locale", "es"},
           {"channels", {"push"}},
           {"enabled", {{"morning", true}, {"premarket", false}, {"postclose", false}, {"weekly", true}}}});
  ASSERT_EQ(enabled.status, 200) << enabled.body;
  // Only the flags set to true appear in briefingTypes, in the order shown, and the other fields
  // come back as sent.
  json expected = {{"briefingTime", "06:45"},
                   {"briefingTimezone", "Europe/Madrid"},
                   {"briefingTypes", {"morning", "weekly"}},
                   {"briefingEnabled", true},
                   {"locale", "es"},
                   {"channels", {"push"}}};
  EXPECT_EQ(enabled.json(), expected);
  // Settings switches send only the flags; the rest stays.
  auto flipped =
      call("PUT", "/briefing/morning/config", json{{"enabled", {{"morning", false}, {"postclose", true}}}});
  // The sent flags are merged with the stored ones: morning goes off, postclose comes on, and
  // weekly stays; time, timezone, locale and channels are unchanged.
  expected["briefingTypes"] = {"postclose", "weekly"};
  expected["briefingEnabled"] = false;
  EXPECT_EQ(flipped.json(), expected);

  struct Case {
    json body;
    std::string code;
  };
  // Each case must fail with its own code; the last one pairs a valid time with an unknown
  // timezone, and the final read shows that the time was not saved.
  const Case bad[] = {
      {{{"time", "25:99"}}, "invalid_time"},
      {{{"time", "7:00"}}, "invalid_time"},
      {{{"timezone", "Mars/Olympus_Mons"}}, "unknown_timezone"},
      {{{"timezone", "../../../etc/passwd"}}, "unknown_timezone"},
      {{{"locale", "fr"}}, "invalid_locale"},
      {{{"channels", {"fax"}}}, "invalid_channels"},
      {{{"enabled", {{"morning", "yes"}}}}, "invalid_enabled"},
      {{{"time", "08:00"}, {"timezone", "Nowhere/City"}}, "unknown_timezone"},
  };
  for (const auto& c : bad) {
    auto r = call("PUT", "/briefing/morning/config", c.body);
    EXPECT_EQ(r.status, 400) << c.body;
    EXPECT_EQ(r.json()["code"], c.code) << c.body;
  }
  // A refused change stores nothing, not even its valid fields.
  EXPECT_EQ(call("PUT", "/briefing/morning/config", json::object()).json(), expected);
}

}  // namespace
}  // namespace vexa::server::testing
