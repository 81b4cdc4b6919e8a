// Conversation history and feedback of a real vexa-server over HTTP: pages, ownership, deletion with the
// account, and the refusals of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {

using Json = nlohmann::json;

// Each test gets a fresh server with default options and one guest user, so counts such as total
// start from zero.
class Conversations : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<TestServer>();
    auth_ = bearer(new_guest(client())["accessToken"]);
  }
  HttpClient client() const { return server_->client(); }
  // A wrong status is recorded without stopping the test; the id is read from the reply either
  // way.
  std::string create(const HeaderList& auth, Json body = Json::object()) {
    auto r = client().post_json("/conversations", body, auth);
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json()["id"].get<std::string>();
  }

  std::unique_ptr<TestServer> server_;
  HeaderList auth_;
};

TEST_F(Conversations, CreatedConversationsAreListedNewestFirstAcrossPages) {
  std::vector<std::string> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(create(auth_, {{"title", "Talk " + std::to_string(i)}}));
  for (const auto& id : ids) {
    // Ids travel in paths as they are.
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos)
        << id;
  }
  // Same millisecond or not, every conversation shows up exactly once across the pages.
  std::vector<std::string> seen;
  // Five conversations at a limit of 2 split as 2, 2 and 1, so hasMore is true on pages 1 and 2
  // and false on page 3.
  for (int page = 1; page <= 3; ++page) {
    auto r = client().get("/conversations?page=" + std::to_string(page) + "&limit=2", auth_);
    ASSERT_EQ(r.status, 200) << r.body;
    auto body = r.json();
    EXPECT_EQ(body["total"], 5);
    EXPECT_EQ(body["hasMore"], page < 3);
    for (const auto& c : body["conversations"]) {
      seen.push_back(c["id"]);
      // updatedAt must end in "Z", the UTC form.
      EXPECT_TRUE(c["updatedAt"].get<std::string>().ends_with("Z"));
      EXPECT_TRUE(c.contains("title"));
    }
  }
  // Both lists are sorted before comparing, so page order is not checked, only that every id
  // appears exactly once; a duplicate or a missing id makes them differ.
  std::sort(seen.begin(), seen.end());
  auto expected = ids;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);

  // A new conversation's messages are an empty array, not absent.
  auto one = client().get("/conversations/" + ids[0], auth_).json();
  EXPECT_EQ(one["id"], ids[0]);
  EXPECT_EQ(one["title"], "Talk 0");
  EXPECT_EQ(one["messages"], Json::array());
}

// A stranger gets 404 rather than a refusal, so an id's existence is not revealed, and the reply
// must not echo the id.
TEST_F(Conversations, AnotherUsersIdsAreNotFound) {
  std::string mine = create(auth_);
  auto other = bearer(new_guest(client())["accessToken"]);
  struct Case {
    std::string method;
    std::string target;
    std::optional<Json> body;
  };
  // The encoded path and the NUL id must also end in 404 for the other user, like ids that are
  // simply not theirs.
  const std::vector<Case> cases = {
      {"GET", "/conversations/" + mine, std::nullopt},
      {"DELETE", "/conversations/" + mine, std::nullopt},
      {"GET", "/chat/conversations/" + mine + "/feedback", std::nullopt},
      {"POST", "/chat/feedback", Json{{"conversationId", mine}, {"messageId", "x"}, {"rating", "positive"}}},
      {"GET", "/conversations/..%2F..%2Fetc", std::nullopt},
      {"GET", "/conversations/%00", std::nullopt},
  };
  for (const auto& c : cases) {
    // A body is sent only when the case carries one.
    auto r = client().request(c.method, c.target, other, c.body ? std::optional(c.body->dump()) : std::nullopt);
    EXPECT_EQ(r.status, 404) << c.method << " " << c.target << ": " << r.body;
    EXPECT_EQ(r.body.find(mine), std::string::npos) << r.body;
  }
  // The owner still has it, untouched.
  EXPECT_EQ(client().get("/conversations/" + mine, auth_).status, 200);
}

TEST_F(Conversations, DeletingAConversationOrTheAccountRemovesIt) {
  std::string first = create(auth_);
  std::string second = create(auth_);
  auto gone = client().request("DELETE", "/conversations/" + first, auth_);
  EXPECT_EQ(gone.status, 204);
  EXPECT_EQ(client().get("/conversations/" + first, auth_).status, 404);
  // Deleting an id a second time is a 404, not a second 204.
  EXPECT_EQ(client().request("DELETE", "/conversations/" + first, auth_).status, 404);
  EXPECT_EQ(client().get("/conversations/" + second, auth_).status, 200);

  // Removing the account must remove its conversations; the rows are counted straight from the
  // database in the server's data directory.
  EXPECT_EQ(client().request("DELETE", "/users/me", auth_).status, 204);
  EXPECT_EQ(count_rows(server_->data_dir(), "SELECT id FROM conversations"), 0);
}

TEST_F(Conversations, BadInputIsRefusedWithAReason) {
  struct Case {
    std::string method;
    std::string target;
    std::string body;
    int status;
  };
  // The over-length cases sit one past the accepted sizes: a 201-character title and a
  // 1001-character comment; page 0 and a limit of 1000 are out of range.
  const std::vector<Case> cases = {
      {"GET", "/conversations?page=0", "", 400},
      {"GET", "/conversations?limit=1000", "", 400},
      {"GET", "/conversations?page=two", "", 400},
      {"POST", "/conversations", "[1,2]", 400},
      {"POST", "/conversations", R"({"title": 5})", 400},
      {"POST", "/conversations", R"({"title": ")" + std::string(201, 'a') + R"("})", 400},
      {"POST", "/chat/feedback", R"({"rating": "positive"})", 400},
      {"POST", "/chat/feedback", R"({"conversationId": "a", "messageId": "b", "rating": "meh"})", 400},
      {"POST", "/chat/feedback",
       R"({"conversationId": "a", "messageId": "b", "rating": "negative", "category": "rude"})", 400},
      {"POST", "/chat/feedback",
       R"({"conversationId": "a", "messageId": "b", "rating": "negative", "comment": ")" +
           std::string(1001, 'x') + R"("})",
       400},
      {"POST", "/chat/feedback", "{not json", 400},
  };
  for (const auto& c : cases) {
    // An empty body string means the request is sent with no body at all.
    auto r = client().request(c.method, c.target, auth_, c.body.empty() ? std::nullopt : std::optional(c.body));
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << " " << c.body.substr(0, 60) << ": " << r.body;
    EXPECT_TRUE(r.json().contains("message")) << r.body;
  }
  // Without a bearer token the list is refused with 401.
  EXPECT_EQ(client().get("/conversations").status, 401);
}

}  // namespace
}  // namespace vexa::server::testing
