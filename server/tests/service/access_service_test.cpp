// Route access seen from outside: every access kind against every kind of caller, the access of the real
// routes, and the route table in docs/server.md against the routes the server has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {

// One server for the whole suite: a guest, an administrator and a token that was never issued.
class Access : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Every test in the suite shares this one server and its two callers, so no test may change
    // the guest's or the administrator's account. The tests call routes under /dev on it. The
    // guest is created first, then the account. The role is raised only after both tokens exist,
    // so the admin token was issued to a plain user.
    server_ = new TestServer({.dev = true});
    auto client = server_->client();
    auto guest = new_guest(client);
    guest_id_ = guest["user"]["id"].get<std::string>();
    guest_token_ = guest["accessToken"].get<std::string>();
    auto admin = new_account(client, "root@example.com");
    admin_id_ = admin["user"]["id"].get<std::string>();
    admin_token_ = admin["accessToken"].get<std::string>();
    // The role lives in storage and is read on every request: the token already issued now speaks for an
    // admin.
    run_sql(server_->data_dir(), "UPDATE users SET role = 'ADMIN' WHERE email = 'root@example.com'");
  }
  // Runs once after the last test of the suite and shuts down the shared server. The pointer is
  // reset so that nothing reaches the deleted server.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Static members, filled once by SetUpTestSuite and read by every test; the strings stay empty
  // until it has run.
  static TestServer* server_;
  static std::string guest_id_, guest_token_, admin_id_, admin_token_;
};

TestServer* Access::server_ = nullptr;
std::string Access::guest_id_, Access::guest_token_, Access::admin_id_, Access::admin_token_;

// The four kinds of caller. none sends no Authorization header, bad sends a string the server
// never issued, valid sends the guest's token and admin sends the promoted account's token.
enum class Token { none, bad, valid, admin };

// Labels each case for SCOPED_TRACE, so that a failure names the caller. The "?" after the switch
// is reached only for a value outside the four enumerators.
const char* name(Token t) {
  switch (t) {
    case Token::none:
      return "no token";
    case Token::bad:
      return "bad token";
    case Token::valid:
      return "guest token";
    case Token::admin:
      return "admin token";
  }
  return "?";
}

TEST_F(Access, EachAccessKindAgainstEachCaller) {
  struct Case {
    std::string route;
    Token token;
    int status;
    const char* sees;  // for 200: "nobody", "guest" or "admin"
  };
  // Four routes by four callers, sixteen rows in all. open never sees a caller. optional-sign-in
  // sees the caller only when the token verifies and treats a bad token like none. signed-in
  // refuses none and bad with 401. admin also refuses the guest, with 403.
  const std::vector<Case> cases = {
      {"open", Token::none, 200, "nobody"},
      {"open", Token::bad, 200, "nobody"},
      {"open", Token::valid, 200, "nobody"},
      {"open", Token::admin, 200, "nobody"},
      {"optional-sign-in", Token::none, 200, "nobody"},
      {"optional-sign-in", Token::bad, 200, "nobody"},
      {"optional-sign-in", Token::valid, 200, "guest"},
      {"optional-sign-in", Token::admin, 200, "admin"},
      {"signed-in", Token::none, 401, ""},
      {"signed-in", Token::bad, 401, ""},
      {"signed-in", Token::valid, 200, "guest"},
      {"signed-in", Token::admin, 200, "admin"},
      {"admin", Token::none, 401, ""},
      {"admin", Token::bad, 401, ""},
      {"admin", Token::valid, 403, ""},
      {"admin", Token::admin, 200, "admin"},
  };
  auto client = server_->client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route + " with " + name(c.token));
    // Stays empty for Token::none, so the request carries no Authorization header at all.
    HeaderList headers;
    if (c.token == Token::bad) headers = bearer("not-a-token");
    if (c.token == Token::valid) headers = bearer(guest_token_);
    if (c.token == Token::admin) headers = bearer(admin_token_);
    auto r = client.get("/dev/caller/" + c.route, headers);
    // A fatal check because the body checks below depend on the status; the body is printed to
    // show what the server said instead.
    ASSERT_EQ(r.status, c.status) << r.body;
    auto body = r.json();
    // Only the 401 answer must carry the WWW-Authenticate challenge; the 403 answer is checked
    // without it.
    if (c.status == 401) {
      EXPECT_EQ(body["message"], "Not authenticated");
      EXPECT_EQ(body["code"], "unauthenticated");
      EXPECT_EQ(r.header("WWW-Authenticate"), "Bearer");
      continue;
    }
    if (c.status == 403) {
      EXPECT_EQ(body["message"], "Administrator access required");
      EXPECT_EQ(body["code"], "forbidden");
      continue;
    }
    // For a 200, signedIn is true unless the row expects "nobody". For example, optional-sign-in
    // with a bad token must answer signedIn false.
    std::string sees = c.sees;
    EXPECT_EQ(body["signedIn"], sees != "nobody");
    if (sees == "guest") {
      EXPECT_EQ(body["userId"], guest_id_);
      EXPECT_EQ(body["role"], "GUEST");
    }
    if (sees == "admin") {
      EXPECT_EQ(body["userId"], admin_id_);
      EXPECT_EQ(body["role"], "ADMIN");
    }
  }
}

TEST_F(Access, RefusalsSpeakTheCallersLanguage) {
  auto client = server_->client();
  HeaderList spanish = {{"Accept-Language", "es-ES,es;q=0.9"}};
  EXPECT_EQ(client.get("/dev/caller/signed-in", spanish).json()["message"], "No has iniciado sesión");
  // The guest token moves the admin route from 401 to 403, so the second check covers the
  // translated "forbidden" message rather than the "not authenticated" one.
  spanish.emplace_back("Authorization", "Bearer " + guest_token_);
  EXPECT_EQ(client.get("/dev/caller/admin", spanish).json()["message"],
            "Se necesita acceso de administrador");
}

TEST_F(Access, RealRoutesKeepTheirAccess) {
  struct Case {
    std::string method;
    std::string target;
    int without_token;  // the answer to a caller without a token
  };
  const std::vector<Case> cases = {
      {"GET", "/health", 200},
      {"GET", "/auth/me", 401},
      {"DELETE", "/users/me", 401},
      {"POST", "/auth/upgrade-guest", 401},
      {"GET", "/app/config", 200},
      {"POST", "/analytics/event", 200},
      {"POST", "/analytics/firebase-instance-id", 401},
      {"POST", "/attribution/claim", 401},
      {"GET", "/stocks/quote/AAPL", 401},
      {"GET", "/news/feed", 401},
      {"GET", "/market-calendar/regions", 200},
      {"GET", "/updater/latest", 204},
  };
  auto client = server_->client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    std::optional<std::string> body;
    // The analytics event route gets a body with an event field, and every other POST gets "{}".
    // GET and DELETE send no body because body stays empty.
    if (c.method == "POST") body = c.target == "/analytics/event" ? R"({"event":"opened"})" : "{}";
    EXPECT_EQ(client.request(c.method, c.target, {}, body).status, c.without_token);
    // A token that does not verify is no token: optional sign-in ignores it, signed-in routes refuse it.
    EXPECT_EQ(client.request(c.method, c.target, bearer("not-a-token"), body).status, c.without_token);
  }
  // The quote route answers 200 once a guest token is sent, so the 401 above comes from its access
  // rule and not from a missing route.
  EXPECT_EQ(client.get("/stocks/quote/AAPL", bearer(guest_token_)).status, 200);
}

// docs/server.md has one table of every route, in its "Endpoints" section: method, path, access, purpose.
std::map<std::string, std::string> documented_routes() {
  // If the file named by VEXA_SERVER_DOC cannot be opened, getline fails at once and the map comes
  // back empty. The completeness test then reports every served route as missing from the docs.
  std::ifstream in(VEXA_SERVER_DOC);
  std::map<std::string, std::string> out;
  // Matches rows of the form "| GET | `/health` | open |". Group 1 is the method, group 2 the path
  // and group 3 the access, which may use lowercase letters, spaces and hyphens. That row gives
  // the key "GET /health" with access "open".
  std::regex row(R"(^\| (GET|POST|PUT|PATCH|DELETE) \| `([^`]+)` \| ([a-z -]+) \|)");
  bool in_section = false;
  std::string line;
  while (std::getline(in, line)) {
    // Any "## " heading switches the section, so rows count only from "## Endpoints" to the next
    // heading of that level. "### " subheadings do not start with "## " and leave the flag as it
    // is.
    if (line.starts_with("## ")) in_section = line == "## Endpoints";
    std::smatch m;
    if (in_section && std::regex_search(line, m, row)) {
      std::string key = m[1].str() + " " + m[2].str();
      // A repeated row is a non-fatal failure, and the later row's access overwrites the earlier
      // one.
      EXPECT_FALSE(out.count(key)) << key << " is in the table twice";
      out[key] = m[3].str();
    }
  }
  return out;
}

TEST_F(Access, TheRouteTableInTheDocsIsComplete) {
  auto routes = server_->client().get("/dev/routes").json();
  // Stops early if the dev route returns nothing usable. Otherwise every documented row would be
  // reported as not served.
  ASSERT_TRUE(routes.is_array() && !routes.empty());
  auto documented = documented_routes();
  std::set<std::string> served;
  for (const auto& r : routes) {
    std::string key = r["method"].get<std::string>() + " " + r["path"].get<std::string>();
    served.insert(key);
    auto doc = documented.find(key);
    if (doc == documented.end()) {
      ADD_FAILURE() << key << " is not in docs/server.md";
      continue;
    }
    // The documented access must equal the route's "access" field exactly, as text.
    EXPECT_EQ(doc->second, r["access"]) << key;
  }
  // The reverse check finds rows in the docs for routes the server no longer has.
  for (const auto& [key, access] : documented)
    EXPECT_TRUE(served.count(key)) << key << " is documented but not served";
}

}  // namespace
}  // namespace vexa::server::testing
