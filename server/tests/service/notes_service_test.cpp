// Asset notes against the real server: limits and refusals, the list order across pages, ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

// Fixture that shares one server across the suite and gives each test a fresh guest. Notes made in
// one test therefore never show up in another test's listings or counts.
class Notes : public ::testing::Test {
 protected:
  // The server is started once for the whole suite. Tests keep apart through their own guest
  // accounts, not through separate servers.
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() {
    delete server_;
    // Reset after deleting so that a stale pointer is never reused by a later suite in the same
    // process.
    server_ = nullptr;
  }
  // Notes are per-user data of every signed-in account, guests included.
  void SetUp() override { token_ = new_guest(client())["accessToken"]; }

  static HttpClient client() { return server_->client(); }
  // Sends a request with the given bearer token and a JSON content type. The body is serialised
  // only when one is given, so GET, DELETE and pin calls go out bodyless. Because it takes the
  // token explicitly, a test can act as a second user.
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
  // Expects 201 but records a failure rather than stopping. The returned body is still handed
  // back, so later checks report against whatever the server answered.
  json create(const std::string& symbol, const std::string& content, bool pinned = false) {
    auto r = call("POST", "/asset-notes", json{{"symbol", symbol}, {"content", content}, {"pinned", pinned}});
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json();
  }
  // Every page of a listing, following `nextCursor`, with the page size checked.
  std::vector<json> every_page(const std::string& query, int limit) {
    std::vector<json> notes;
    std::string cursor;
    // Stops after 50 requests, so a cursor that never ends fails the test instead of hanging. The
    // smallest limit used here, 1 with seven notes, stays far under that.
    for (int pages = 0; pages < 50; ++pages) {
      std::string target = "/asset-notes?limit=" + std::to_string(limit) + query;
      // The first request goes without a cursor. Each later one carries the cursor the previous
      // page returned.
      if (!cursor.empty()) target += "&cursor=" + cursor;
      auto r = call("GET", target);
      EXPECT_EQ(r.status, 200) << r.body;
      json page = r.json();
      EXPECT_LE(page["items"].size(), static_cast<std::size_t>(limit));
      for (const auto& n : page["items"]) notes.push_back(n);
      // A null nextCursor marks the last page, and only that page may be short.
      if (page["nextCursor"].is_null()) return notes;
      // Every page before the last must be exactly full, so a server that cuts pages early is
      // caught even when no note is lost.
      EXPECT_EQ(page["items"].size(), static_cast<std::size_t>(limit)) << "a short page before the end";
      cursor = page["nextCursor"];
    }
    ADD_FAILURE() << "paging did not end";
    return notes;
  }

  static TestServer* server_;
  std::string token_;
};
TestServer* Notes::server_ = nullptr;

TEST_F(Notes, ANoteIsStoredNormalisedAndChangedFieldByField) {
  // Padding around both fields and a lower-case symbol are sent on purpose. The expectations below
  // show that the stored note is trimmed and the symbol upper-cased.
  json note = create("  aapl ", "\n  **Buy** below 180  \n", false);
  EXPECT_EQ(note["symbol"], "AAPL");
  EXPECT_EQ(note["content"], "**Buy** below 180");
  EXPECT_EQ(note["pinned"], false);
  // A note that was never edited has equal creation and update times.
  EXPECT_EQ(note["createdAt"], note["updatedAt"]);
  std::string id = note["id"];

  // The symbol filter takes the symbol in any case.
  json listed = call("GET", "/asset-notes?symbol=aapl").json();
  // Asserted rather than expected, so the index into items below cannot go out of range.
  ASSERT_EQ(listed["items"].size(), 1u);
  // The listed note is the very object the create answered, field for field.
  EXPECT_EQ(listed["items"][0], note);
  EXPECT_TRUE(listed["nextCursor"].is_null());
  // A symbol without notes gives an empty array and a success, not an error.
  EXPECT_EQ(call("GET", "/asset-notes?symbol=MSFT").json()["items"], json::array());

  // Only the fields sent change.
  auto pinned = call("PATCH", "/asset-notes/" + id, json{{"pinned", true}});
  ASSERT_EQ(pinned.status, 200) << pinned.body;
  EXPECT_EQ(pinned.json()["content"], "**Buy** below 180");
  EXPECT_EQ(pinned.json()["pinned"], true);
  // This content-only edit leaves the pin set by the previous PATCH in place. The content is
  // trimmed just as it is on create.
  auto edited = call("PATCH", "/asset-notes/" + id, json{{"content", " Sold at 190 "}});
  EXPECT_EQ(edited.json()["content"], "Sold at 190");
  EXPECT_EQ(edited.json()["pinned"], true);
  EXPECT_EQ(edited.json()["createdAt"], note["createdAt"]);

  // The pin route flips, whatever the state.
  EXPECT_EQ(call("POST", "/asset-notes/" + id + "/pin").json()["pinned"], false);
  EXPECT_EQ(call("POST", "/asset-notes/" + id + "/pin").json()["pinned"], true);

  auto removed = call("DELETE", "/asset-notes/" + id);
  // Deletion answers 200, not 204.
  EXPECT_EQ(removed.status, 200);
  EXPECT_EQ(call("GET", "/asset-notes").json()["items"], json::array());
  // Deleting the same id again is a 404, so a repeated delete is visible to the caller.
  EXPECT_EQ(call("DELETE", "/asset-notes/" + id).status, 404);
}

TEST_F(Notes, BadInputIsRefusedWithAClearErrorAndChangesNothing) {
  json note = create("TSLA", "keep me");
  const std::string path = "/asset-notes/" + std::string(note["id"]);
  // The limit counts characters, not bytes: 16,384 two-byte letters fit, padding is trimmed first.
  std::string longest;
  // 16,384 repetitions of a two-byte sequence make 32,768 bytes, twice the character limit. A
  // server counting bytes would therefore refuse this note.
  for (int i = 0; i < 16384; ++i) longest += "\xC3\xA9";
  // With the spaces and newline the raw text is 16,387 characters. Its acceptance shows trimming
  // happens before the length check. This adds a second note under the same symbol.
  EXPECT_EQ(call("POST", "/asset-notes", json{{"symbol", "TSLA"}, {"content", "  " + longest + "\n"}}).status, 201);

  // An empty code means only the status and a string message are checked, for refusals whose code
  // is not pinned down.
  struct Case {
    std::string method;
    std::string path;
    std::optional<json> body;
    int status;
    std::string code;
  };
  // All cases run as the same user, and none may write anything, which the listings after the loop
  // confirm. Examples: 25 letters is too long for a symbol; longest plus one letter is 16,385
  // characters; the cursor cases are malformed strings that must be refused, not parsed.
  const Case cases[] = {
      {"POST", "/asset-notes", json{{"content", "no symbol"}}, 400, "symbol_required"},
      {"POST", "/asset-notes", json{{"symbol", "../etc"}, {"content", "x"}}, 404, "unknown_symbol"},
      {"POST", "/asset-notes", json{{"symbol", "NOSUCHCO"}, {"content", "x"}}, 404, "unknown_symbol"},
      {"POST", "/asset-notes", json{{"symbol", "A A"}, {"content", "x"}}, 400, "invalid_symbol"},
      {"POST", "/asset-notes", json{{"symbol", std::string(25, 'A')}, {"content", "x"}}, 400, "invalid_symbol"},
      {"POST", "/asset-notes", json{{"symbol", "AAPL"}}, 400, "content_required"},
      {"POST", "/asset-notes", json{{"symbol", "AAPL"}, {"content", " \n\t "}}, 400, "content_required"},
      {"POST", "/asset-notes", json{{"symbol", "AAPL"}, {"content", std::string(16385, 'x')}}, 400,
       "content_too_long"},
      {"POST", "/asset-notes", json{{"symbol", "AAPL"}, {"content", longest + "e"}}, 400, "content_too_long"},
      {"POST", "/asset-notes", json{{"symbol", "AAPL"}, {"content", "x"}, {"pinned", "yes"}}, 400,
       "invalid_field"},
      {"POST", "/asset-notes", json{{"symbol", "AAPL"}, {"content", 5}}, 400, "invalid_field"},
      {"POST", "/asset-notes", json::array(), 400, ""},
      {"PATCH", path, json::object(), 400, "nothing_to_change"},
      {"PATCH", path, json{{"content", "   "}}, 400, "content_required"},
      {"PATCH", path, json{{"content", std::string(16385, 'x')}, {"pinned", true}}, 400, "content_too_long"},
      {"PATCH", path, json{{"pinned", 1}}, 400, "invalid_field"},
      {"PATCH", "/asset-notes/nosuchnote", json{{"pinned", true}}, 404, "not_found"},
      {"POST", "/asset-notes/nosuchnote/pin", {}, 404, "not_found"},
      {"DELETE", "/asset-notes/..", {}, 400, "invalid_id"},
      {"DELETE", "/asset-notes/a%20b", {}, 400, "invalid_id"},
      {"GET", "/asset-notes?limit=0", {}, 400, ""},
      {"GET", "/asset-notes?limit=101", {}, 400, ""},
      {"GET", "/asset-notes?limit=ten", {}, 400, ""},
      {"GET", "/asset-notes?symbol=%3Cb%3E", {}, 400, "invalid_symbol"},
      {"GET", "/asset-notes?cursor=garbage", {}, 400, "invalid_cursor"},
      {"GET", "/asset-notes?cursor=p.-5.abc", {}, 400, "invalid_cursor"},
      {"GET", "/asset-notes?cursor=u.12.a%27%20OR%201%3D1", {}, 400, "invalid_cursor"},
  };
  for (const auto& c : cases) {
    auto r = call(c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << r.body;
    if (!c.code.empty()) {
      EXPECT_EQ(r.json()["code"], c.code) << c.method << " " << c.path;
    }
    // Every refusal carries a string message, whether or not its code is checked.
    EXPECT_TRUE(r.json()["message"].is_string()) << c.method << " " << c.path;
  }
  // The refusal is in the caller's language.
  HeaderList spanish = bearer(token_);
  spanish.emplace_back("Accept-Language", "es");
  auto es = client().request("POST", "/asset-notes", spanish,
                             json{{"symbol", "AAPL"}, {"content", std::string(16385, 'x')}}.dump());
  // Finding the limit written with a dot as the thousands separator shows that the number inside
  // the message is localised, not only its words.
  EXPECT_NE(es.json()["message"].get<std::string>().find("16.384"), std::string::npos) << es.body;

  json listed = call("GET", "/asset-notes?symbol=TSLA").json()["items"];
  // Two notes: the one from create and the long one accepted above.
  ASSERT_EQ(listed.size(), 2u);
  // listed[1] is the older note, because unpinned notes run newest first.
  EXPECT_EQ(listed[1], note);  // untouched by every refused change
  // No refused request left a note under this symbol.
  EXPECT_EQ(call("GET", "/asset-notes?symbol=AAPL").json()["items"], json::array());
}

TEST_F(Notes, PagesRunPinnedFirstThenNewestWithoutGapsOrRepeats) {
  std::vector<json> made;
  for (int i = 0; i < 7; ++i) {
    // i % 3 == 0 puts notes 0, 3 and 6 under the first symbol and notes 1, 2, 4 and 5 under the
    // second. Notes 1 and 4 start pinned.
    made.push_back(create(i % 3 == 0 ? "MSFT" : "NVDA", "note " + std::to_string(i), i == 1 || i == 4));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));  // distinct creation times
  }
  // Pinning later does not make a note newer than it is; unpinning puts it back among the others.
  call("POST", "/asset-notes/" + std::string(made[5]["id"]) + "/pin");
  call("PATCH", "/asset-notes/" + std::string(made[4]["id"]), json{{"pinned", false}});
  auto content_of = [](const std::vector<json>& notes) {
    std::vector<std::string> out;
    for (const auto& n : notes) out.push_back(n["content"]);
    return out;
  };
  // Within each group the order is by creation time, newest first: pinned 5 then 1, then unpinned
  // 6, 4, 3, 2, 0. Note 4 falls between 6 and 3 by when it was made, not by when it was unpinned.
  const std::vector<std::string> expected = {"note 5", "note 1", "note 6", "note 4",
                                             "note 3", "note 2", "note 0"};
  // Limits 1, 2 and 3 put page breaks inside both groups and across the border between them. 7
  // fills exactly one page, and 100 leaves spare room.
  for (int limit : {1, 2, 3, 7, 100}) EXPECT_EQ(content_of(every_page("", limit)), expected) << limit;
  // Filtering keeps the same rule: of notes 1, 2, 4 and 5, the pinned 5 and 1 come first, then 4
  // and 2.
  EXPECT_EQ(content_of(every_page("&symbol=NVDA", 2)),
            (std::vector<std::string>{"note 5", "note 1", "note 4", "note 2"}));

  // A cursor stays a place in the order: a note created after the first page is read comes first, not
  // twice or in the middle of the remaining pages.
  json first = call("GET", "/asset-notes?limit=3").json();
  // The new note is unpinned and newer than every other note.
  create("MSFT", "note 7");
  // The cursor taken before the new note still continues right after note 6.
  json rest = call("GET", "/asset-notes?limit=100&cursor=" + std::string(first["nextCursor"])).json();
  EXPECT_EQ(content_of(std::vector<json>(rest["items"].begin(), rest["items"].end())),
            (std::vector<std::string>{"note 4", "note 3", "note 2", "note 0"}));
  // A fresh listing places the new note third: after the two pinned notes and before note 6.
  EXPECT_EQ(call("GET", "/asset-notes").json()["items"][2]["content"], "note 7");
}

TEST_F(Notes, AnotherUsersNotesAreNotFound) {
  json mine = create("AAPL", "mine", true);
  // A second guest with its own token, used to try every route against the first user's note.
  std::string theirs = new_guest(client())["accessToken"];
  const std::string path = "/asset-notes/" + std::string(mine["id"]);
  struct Case {
    std::string method;
    std::string path;
    std::optional<json> body;
  };
  // Each route that changes a note, called with the owner's real id.
  const Case cases[] = {
      {"PATCH", path, json{{"content", "taken"}}},
      {"PATCH", path, json{{"pinned", false}}},
      {"POST", path + "/pin", {}},
      {"DELETE", path, {}},
  };
  for (const auto& c : cases) {
    auto r = call_as(theirs, c.method, c.path, c.body);
    // 404 rather than a permission error, so another user's id cannot be told apart from one that
    // does not exist.
    EXPECT_EQ(r.status, 404) << c.method << " " << c.path << " " << r.body;
    EXPECT_EQ(r.json()["code"], "not_found");
  }
  // The other user sees no notes, neither in the full list nor under the owner's symbol.
  EXPECT_EQ(call_as(theirs, "GET", "/asset-notes").json()["items"], json::array());
  EXPECT_EQ(call_as(theirs, "GET", "/asset-notes?symbol=AAPL").json()["items"], json::array());
  // The owner's note is still exactly as created after every attempt, including the toggle and the
  // delete.
  EXPECT_EQ(call("GET", "/asset-notes").json()["items"], json::array({mine}));
  // Without a session there are no notes at all.
  EXPECT_EQ(client().get("/asset-notes").status, 401);
}

}  // namespace
}  // namespace vexa::server::testing
