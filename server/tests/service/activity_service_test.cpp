// The activity log against the real server (items recorded through the development route, as the
// assistant's tool calls record them), and per-user scoping of every assistant store.
#include <gtest/gtest.h>

#include "support/api.hpp"
#include "support/test_server.hpp"
#include "support/upload.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

// Adds the bearer token and a JSON content type. The body, if any, is serialized with dump. No
// body means none is sent.
HttpResponse call(const HttpClient& client, const std::string& token, const std::string& method,
                  const std::string& target, const std::optional<json>& body = {}) {
  HeaderList headers = bearer(token);
  headers.emplace_back("Content-Type", "application/json");
  return client.request(method, target, headers,
                        body ? std::optional<std::string>(body->dump()) : std::nullopt);
}

// Records one activity item through the dev route. A failure is reported without stopping the
// test, and the stored item comes back as JSON.
json record(const HttpClient& client, const std::string& token, const json& entry) {
  auto r = call(client, token, "POST", "/dev/activity", entry);
  EXPECT_EQ(r.status, 200) << r.body;
  return r.json();
}

TEST(Activity, ListsPagesDetailsAndSeenState) {
  TestServer server({.dev = true});
  auto client = server.client();
  std::string token = new_guest(client)["accessToken"];
  // A user with no items gets an empty list and a null cursor.
  EXPECT_EQ(call(client, token, "GET", "/activity").json(),
            (json{{"items", json::array()}, {"nextCursor", nullptr}}));

  // A tool call first recorded running, then completed: one item, updated in place.
  json running = record(client, token,
                        {{"toolCallId", "call_1"},
                         {"category", "PRICE"},
                         {"ticker", "aapl"},
                         {"verb", "Reading the AAPL\nquote"},
                         {"icon", "chart-line"},
                         {"status", "running"}});
  // The same toolCallId updates the item from the first record, keeping its id and occurredAt. The
  // first record's lowercase ticker is stored uppercased and the newline in its verb becomes a
  // space.
  json done = record(client, token,
                     {{"toolCallId", "call_1"},
                      {"category", "PRICE"},
                      {"verb", "Read the AAPL quote"},
                      {"icon", "chart-line"},
                      {"status", "done"},
                      {"outputPreview", "{\"price\": 189.5}"}});
  EXPECT_EQ(done["id"], running["id"]);
  EXPECT_EQ(done["occurredAt"], running["occurredAt"]);
  EXPECT_EQ(done["status"], "done");
  EXPECT_EQ(done["ticker"], "AAPL");
  EXPECT_EQ(running["verb"], "Reading the AAPL quote");
  // An unknown icon is replaced by "activity", as the detail check below shows.
  record(client, token,
         {{"kind", "decision"},
          {"category", "AGENT"},
          {"verb", "Hold NVDA"},
          {"icon", "not-an-icon"},
          {"detail", {{"stanceLabel", "Neutral"}, {"action", "HOLD"}, {"thesis", "Range bound"}}}});
  // Brings the total to five: the tool call, the decision and three steps.
  for (int i = 0; i < 3; ++i)
    record(client, token, {{"toolCallId", "call_n" + std::to_string(i)}, {"verb", "Step"}});

  // Five items, newest first, in pages of two that meet without gaps or repeats.
  std::vector<std::string> seen_ids;
  std::string target = "/activity?limit=2";
  // At most five pages, so a cursor that never ends cannot hang the test. Five items in pages of
  // two take three pages, and the last has a null cursor.
  for (int page = 0; page < 5; ++page) {
    json body = call(client, token, "GET", target).json();
    for (const auto& item : body["items"]) {
      seen_ids.push_back(item["id"]);
      // List items leave out outputPreview; only the detail call returns it.
      EXPECT_FALSE(item.contains("outputPreview"));
    }
    if (body["nextCursor"].is_null()) break;
    target = "/activity?before=" + body["nextCursor"].get<std::string>() + "&limit=2";
  }
  ASSERT_EQ(seen_ids.size(), 5u);
  json all = call(client, token, "GET", "/activity?limit=30").json()["items"];
  ASSERT_EQ(all.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(all[i]["id"], seen_ids[i]);
    if (i > 0) {
      // occurredAt is compared as a string, so the check relies on its format sorting like the
      // time it stands for.
      EXPECT_GE(all[i - 1]["occurredAt"].get<std::string>(), all[i]["occurredAt"].get<std::string>());
    }
  }

  std::string id = done["id"];
  json detail = call(client, token, "GET", "/activity/" + id).json();
  EXPECT_EQ(detail["outputPreview"], "{\"price\": 189.5}");
  EXPECT_EQ(detail["toolCallId"], "call_1");
  EXPECT_EQ(detail["seen"], false);
  json decision;
  for (const auto& item : all)
    if (item["kind"] == "decision")
      decision = call(client, token, "GET", "/activity/" + item["id"].get<std::string>()).json();
  EXPECT_EQ(decision["detail"]["action"], "HOLD");
  EXPECT_EQ(decision["icon"], "activity");

  // Marking the same item seen twice answers 200 both times, but the count drops only once, from 5
  // to 4.
  EXPECT_EQ(call(client, token, "GET", "/activity/unseen-count").json(), (json{{"count", 5}}));
  EXPECT_EQ(call(client, token, "POST", "/activity/" + id + "/seen").status, 200);
  EXPECT_EQ(call(client, token, "POST", "/activity/" + id + "/seen").status, 200);
  EXPECT_EQ(call(client, token, "GET", "/activity/unseen-count").json()["count"], 4);
  EXPECT_EQ(call(client, token, "GET", "/activity/" + id).json()["seen"], true);

  // A limit of 0 or 101, a limit that is not a number and a cursor in the wrong form each give
  // 400.
  for (const char* bad : {"/activity?limit=0", "/activity?limit=101", "/activity?limit=ten",
                          "/activity?before=junk", "/activity?before=12.a/b"})
    EXPECT_EQ(call(client, token, "GET", bad).status, 400) << bad;
}

// Every store answers another user's ids as if they did not exist, and leaves them untouched.
TEST(AssistantStores, AnotherUsersIdsAreNotFound) {
  TestServer server({.dev = true});
  auto client = server.client();
  std::string owner = new_guest(client)["accessToken"];
  std::string other = new_account(client, "other@example.com")["accessToken"];

  std::string attachment =
      upload_file(client, owner, "a.pdf", "application/pdf", tiny_pdf({"mine"})).json()["id"];
  call(client, owner, "POST", "/memory/facts",
       json{{"facts", {{{"type", "goal"}, {"content", "Retire early"}, {"symbols", json::array()}}}}});
  std::string fact = call(client, owner, "GET", "/memory/facts").json()["facts"][0]["id"];
  std::string item = record(client, owner, {{"toolCallId", "call_x"}, {"verb", "Read"}})["id"];

  struct Case {
    std::string method;
    std::string target;
  };
  // Besides the owner's real ids, there is an encoded path of parent directories and an encoded
  // NUL byte. Each must answer 404 like an id that does not exist.
  const Case cases[] = {
      {"GET", "/attachments/" + attachment},   {"DELETE", "/attachments/" + attachment},
      {"DELETE", "/memory/facts/" + fact},     {"GET", "/activity/" + item},
      {"POST", "/activity/" + item + "/seen"}, {"GET", "/attachments/..%2F..%2Fvexa.db"},
      {"DELETE", "/memory/facts/%00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(call(client, other, c.method, c.target).status, 404) << c.method << " " << c.target;
  // Bulk and list calls of the other user see nothing of the owner's.
  EXPECT_EQ(call(client, other, "DELETE", "/memory/facts/bulk", json{{"type", "goal"}}).json(),
            (json{{"deleted", 0}, {"attempted", 0}}));
  EXPECT_EQ(call(client, other, "DELETE", "/memory/facts").json()["deleted"], 0);
  EXPECT_TRUE(call(client, other, "GET", "/activity").json()["items"].empty());
  // The same toolCallId from another user is another item.
  EXPECT_NE(record(client, other, {{"toolCallId", "call_x"}, {"verb", "Read"}})["id"], item);

  // The owner's attachment, fact and unseen item remain after the other user's calls.
  EXPECT_EQ(call(client, owner, "GET", "/attachments/" + attachment).status, 200);
  EXPECT_EQ(call(client, owner, "GET", "/memory/facts").json()["facts"].size(), 1u);
  json mine = call(client, owner, "GET", "/activity/" + item).json();
  EXPECT_EQ(mine["seen"], false);

  // Everything goes with its owner's account.
  ASSERT_EQ(client.request("DELETE", "/users/me", bearer(owner)).status, 204);
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM attachments"), 0);
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM memory_facts"), 0);
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM activity_items"), 1);  // the other user's
}

}  // namespace
}  // namespace vexa::server::testing
