// Accounts and sessions against the real server: every endpoint's success, its distinguished statuses,
// malformed input and missing tokens; refresh rotation, reuse and races; upgrade; deletion; password resets.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <future>
#include <regex>
#include <thread>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The server is a member, so each test gets a fresh server and no accounts, sessions or login
// counters carry over between tests.
class Accounts : public ::testing::Test {
 protected:
  TestServer server;
  HttpClient client = server.client();

  // Reports whether an access token is still accepted: 200 while its session lives, 401 once it
  // has ended.
  int me_status(const std::string& access_token) {
    return client.get("/auth/me", bearer(access_token)).status;
  }
  // Posts a refresh token and returns the whole response, so callers can check the status or take
  // the new pair.
  HttpResponse refresh(const std::string& refresh_token) {
    return client.post_json("/auth/refresh", {{"refreshToken", refresh_token}});
  }
};

// A new guest has both tokens, the GUEST role, no email and isNew set. Its access token works at
// once on /auth/me.
TEST_F(Accounts, GuestGetsATokenPairAndAGuestRecord) {
  json guest = new_guest(client);
  EXPECT_FALSE(guest["accessToken"].get<std::string>().empty());
  EXPECT_FALSE(guest["refreshToken"].get<std::string>().empty());
  EXPECT_EQ(guest["user"]["role"], "GUEST");
  EXPECT_TRUE(guest["user"]["email"].is_null());
  EXPECT_TRUE(guest["isNew"].get<bool>());
  auto me = client.get("/auth/me", bearer(guest["accessToken"]));
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.json()["id"], guest["user"]["id"]);
  EXPECT_EQ(me.json()["role"], "GUEST");
}

TEST_F(Accounts, RegisterAndLogin) {
  // The email is trimmed and lowercased and the name trimmed, as the checks below show.
  auto created = client.post_json(
      "/auth/register", {{"email", "  Ada@Example.COM "}, {"password", "analytical"}, {"name", " Ada "}});
  ASSERT_EQ(created.status, 200) << created.body;
  EXPECT_EQ(created.json()["user"]["email"], "ada@example.com");
  EXPECT_EQ(created.json()["user"]["name"], "Ada");
  EXPECT_EQ(created.json()["user"]["role"], "USER");

  // Login compares emails without regard to case. It returns the same user with isNew false.
  auto login = client.post_json("/auth/login", {{"email", "ADA@example.com"}, {"password", "analytical"}});
  ASSERT_EQ(login.status, 200) << login.body;
  EXPECT_EQ(login.json()["user"]["id"], created.json()["user"]["id"]);
  EXPECT_FALSE(login.json()["isNew"].get<bool>());
  EXPECT_EQ(me_status(login.json()["accessToken"]), 200);

  // Registering the same address again in other letter case counts as a duplicate and gives 409.
  auto duplicate =
      client.post_json("/auth/register", {{"email", "ada@EXAMPLE.com"}, {"password", "different1"}});
  EXPECT_EQ(duplicate.status, 409);
  EXPECT_EQ(duplicate.json()["message"], "Email already registered");
}

TEST_F(Accounts, RefusesBadInputWithAMessage) {
  struct Case {
    std::string path;
    std::string body;
    int status;
    std::string message;
  };
  // One row per refusal: a bad email, a short password, a missing field, a number where a string
  // belongs, a name of 101 characters (one over 100), truncated JSON and an array instead of an
  // object. Each row also holds the exact message it must produce.
  std::vector<Case> cases = {
      {"/auth/register", R"({"email":"no-at-sign","password":"longenough"})", 400,
       "Enter a valid email address"},
      {"/auth/register", R"({"email":"a@b.c","password":"short"})", 400,
       "Password must be at least 8 characters"},
      {"/auth/register", R"({"email":"a@b.c"})", 400, "Password is required"},
      {"/auth/register", R"({"email":"a@b.c","password":12345678})", 400,
       "The field \"password\" has the wrong type"},
      {"/auth/register",
       R"({"email":"a@b.c","password":"longenough","name":")" + std::string(101, 'n') + "\"}", 400,
       "Name must be at most 100 characters"},
      {"/auth/register", R"({"email": "a@b.c",)", 400, "Malformed JSON body"},
      {"/auth/register", R"(["a@b.c"])", 400, "The JSON body must be an object"},
      {"/auth/login", R"({"email":"a@b.c"})", 400, "Password is required"},
      {"/auth/login", "not json", 400, "Malformed JSON body"},
      {"/auth/refresh", "{}", 400, "refreshToken is required"},
      {"/auth/forgot-password", R"({"email":false})", 400, "The field \"email\" has the wrong type"},
  };
  for (const auto& c : cases) {
    // The raw body is sent with an explicit JSON content type, so malformed text reaches the
    // server as written.
    auto r = client.request("POST", c.path, {{"Content-Type", "application/json"}}, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body;
    EXPECT_EQ(r.json()["message"], c.message) << c.path << " " << c.body;
  }
  // The same refusal under Accept-Language "es" comes back in Spanish.
  auto spanish = client.request("POST", "/auth/register",
                                {{"Content-Type", "application/json"}, {"Accept-Language", "es"}},
                                R"({"email":"x","password":"longenough"})");
  EXPECT_EQ(spanish.json()["message"], "Introduce un correo electrónico válido");
}

TEST_F(Accounts, WrongCredentialsAre401AndRepeatedFailuresAre429) {
  new_account(client, "bob@example.com", "right password");
  // A wrong password and an unknown address give the same 401 and the same message, so the answer
  // does not tell which part was wrong.
  for (const auto& [email, password] : std::vector<std::pair<std::string, std::string>>{
           {"bob@example.com", "wrong password"}, {"nobody@example.com", "whatever1"}}) {
    auto r = client.post_json("/auth/login", {{"email", email}, {"password", password}});
    EXPECT_EQ(r.status, 401) << email;
    EXPECT_EQ(r.json()["message"], "Invalid email or password");
  }
  // The account allows ten failures in its window; the eleventh attempt is refused even with the right
  // password.
  int status = 0;
  // status keeps the answer to the last failed try. If the limit was already reached earlier, the
  // failure message shows it.
  for (int i = 0; i < 10; ++i) {
    status = client.post_json("/auth/login", {{"email", "bob@example.com"}, {"password", "guess"}}).status;
  }
  auto limited =
      client.post_json("/auth/login", {{"email", "bob@example.com"}, {"password", "right password"}});
  EXPECT_EQ(limited.status, 429) << "last failure was " << status;
  EXPECT_EQ(limited.json()["message"], "Too many attempts. Please try again later.");
  // Only the presence of Retry-After is checked, not its value.
  EXPECT_TRUE(limited.header("Retry-After"));
  // Other accounts are not affected by one account's lock.
  new_account(client, "carol@example.com", "carol's password");
  EXPECT_EQ(
      client.post_json("/auth/login", {{"email", "carol@example.com"}, {"password", "carol's password"}})
          .status,
      200);
}

TEST_F(Accounts, AuthenticatedEndpointsRefuseMissingAndBadTokens) {
  json guest = new_guest(client);
  std::string token = guest["accessToken"];
  std::string tampered = token;
  // Changes the second-to-last character between 'A' and 'B', so the tampered token differs from
  // the real one in exactly one place.
  tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';
  struct Call {
    std::string method;
    std::string path;
  };
  for (const auto& call : std::vector<Call>{{"GET", "/auth/me"},
                                            {"DELETE", "/users/me"},
                                            {"POST", "/auth/upgrade-guest"},
                                            {"POST", "/analytics/firebase-instance-id"},
                                            {"POST", "/attribution/claim"}}) {
    // Five ways to fail: no header, a garbage token, the tampered token, the refresh token used as
    // an access token, and the valid token under the Basic scheme. Every route must answer each
    // with 401 and the Bearer challenge.
    for (const HeaderList& headers :
         {HeaderList{}, bearer("not-a-token"), bearer(tampered), bearer(guest["refreshToken"]),
          HeaderList{{"Authorization", "Basic " + token}}}) {
      // "{}" is sent even on GET and DELETE, so a refusal cannot come from a missing body.
      auto r = client.request(call.method, call.path, headers, std::string("{}"));
      EXPECT_EQ(r.status, 401) << call.method << " " << call.path;
      EXPECT_EQ(r.json()["message"], "Not authenticated");
      EXPECT_EQ(r.header("WWW-Authenticate"), "Bearer");
    }
  }
  // Logout without any token and without a refresh token is 401. With a valid token, a body that
  // is not JSON or has a numeric refreshToken is 400.
  auto logout = client.post_json("/auth/logout", json::object());
  EXPECT_EQ(logout.status, 401);
  EXPECT_EQ(client.request("POST", "/auth/logout", bearer(token), std::string("nonsense")).status, 400);
  EXPECT_EQ(client.post_json("/auth/logout", {{"refreshToken", 7}}, bearer(token)).status, 400);
  // None of these refused logouts ended the guest's session.
  EXPECT_EQ(me_status(token), 200);
}

TEST(AccountsExpiry, AccessTokensExpire) {
  // The access token lifetime is set to 1 through a command-line option. The sleep below waits
  // long enough for it to run out.
  TestServer server({.extra_args = {"--access-token-ttl", "1"}});
  auto client = server.client();
  json guest = new_guest(client);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(client.get("/auth/me", bearer(guest["accessToken"])).status, 401);
  // The refresh token still renews the session.
  auto renewed = client.post_json("/auth/refresh", {{"refreshToken", guest["refreshToken"]}});
  ASSERT_EQ(renewed.status, 200);
  EXPECT_EQ(client.get("/auth/me", bearer(renewed.json()["accessToken"])).status, 200);
}

TEST_F(Accounts, RefreshRotatesThePair) {
  json guest = new_guest(client);
  // Each refresh returns a new refresh token for the same user. The second refresh uses the token
  // from the first, which must be accepted.
  auto first = refresh(guest["refreshToken"]);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_NE(first.json()["refreshToken"], guest["refreshToken"]);
  EXPECT_EQ(first.json()["user"]["id"], guest["user"]["id"]);
  EXPECT_EQ(me_status(first.json()["accessToken"]), 200);
  auto second = refresh(first.json()["refreshToken"]);
  ASSERT_EQ(second.status, 200);
  // An unknown token gets 401 and the session-expired message.
  EXPECT_EQ(refresh("never-issued").status, 401);
  EXPECT_EQ(refresh("never-issued").json()["message"], "Your session has expired. Please sign in again.");
}

TEST_F(Accounts, ReusingASpentRefreshTokenRevokesTheWholeSession) {
  json guest = new_guest(client);
  std::string a = guest["refreshToken"];
  // Builds the chain a to b to c, with each token spent by the next refresh.
  auto b = refresh(a).json();
  auto c = refresh(b["refreshToken"]).json();
  ASSERT_TRUE(c.contains("refreshToken"));
  // A was spent two rotations ago: whoever presents it now holds a stolen copy.
  EXPECT_EQ(refresh(a).status, 401);
  // After the reuse, even the newest token and every access token of the chain are refused.
  EXPECT_EQ(refresh(c["refreshToken"]).status, 401);
  EXPECT_EQ(me_status(c["accessToken"]), 401);
  EXPECT_EQ(me_status(guest["accessToken"]), 401);
}

TEST_F(Accounts, ReuseRevokesOnlyTheSessionItBelongsTo) {
  new_account(client, "dana@example.com", "dana's password");
  json login = {{"email", "dana@example.com"}, {"password", "dana's password"}};
  // Two logins open two separate sessions for one account.
  json laptop = client.post_json("/auth/login", login).json();
  json desktop = client.post_json("/auth/login", login).json();
  std::string spent = laptop["refreshToken"];
  // Spends the laptop's first token twice over, once directly and once through its successor, then
  // presents it again.
  json next = refresh(spent).json();
  refresh(next["refreshToken"]);
  EXPECT_EQ(refresh(spent).status, 401);
  EXPECT_EQ(me_status(next["accessToken"]), 401);
  // The desktop session survives the laptop's revocation and can still refresh.
  EXPECT_EQ(me_status(desktop["accessToken"]), 200);
  EXPECT_EQ(refresh(desktop["refreshToken"]).status, 200);
}

TEST_F(Accounts, TwoConcurrentRefreshesWithOneTokenBothSucceed) {
  // Repeated five times because the two requests do not always overlap.
  for (int round = 0; round < 5; ++round) {
    json guest = new_guest(client);
    std::string token = guest["refreshToken"];
    // The lambdas capture the token and the fixture by reference. Both futures are joined with get
    // before the round ends, so the references stay valid.
    auto one = std::async(std::launch::async, [&] { return refresh(token); });
    auto two = std::async(std::launch::async, [&] { return refresh(token); });
    HttpResponse a = one.get(), b = two.get();
    ASSERT_EQ(a.status, 200) << a.body;
    ASSERT_EQ(b.status, 200) << b.body;
    // Both answers succeed with different refresh tokens.
    EXPECT_NE(a.json()["refreshToken"], b.json()["refreshToken"]);
    // Whichever answer the client keeps, it stays signed in.
    EXPECT_EQ(me_status(a.json()["accessToken"]), 200);
    EXPECT_EQ(me_status(b.json()["accessToken"]), 200);
    // The token from b is still accepted after the race, so a client that kept either answer can
    // go on refreshing.
    auto kept = refresh(b.json()["refreshToken"]);
    EXPECT_EQ(kept.status, 200) << kept.body;
  }
}

TEST_F(Accounts, UpgradingAGuestKeepsItsId) {
  json guest = new_guest(client);
  std::string id = guest["user"]["id"];
  // A claim is made as a guest first, to show later that the guest's data moves to the account.
  auto claim = client.post_json("/attribution/claim", json::object(), bearer(guest["accessToken"]));
  ASSERT_EQ(claim.status, 200);
  // A bad email and a truncated body each give 400 and leave the guest usable for the upgrade that
  // follows.
  auto bad_email = client.post_json("/auth/upgrade-guest", {{"email", "eve"}, {"password", "eve's secret"}},
                                    bearer(guest["accessToken"]));
  EXPECT_EQ(bad_email.status, 400);
  EXPECT_EQ(bad_email.json()["message"], "Enter a valid email address");
  auto malformed =
      client.request("POST", "/auth/upgrade-guest", bearer(guest["accessToken"]), std::string("{\"email\""));
  EXPECT_EQ(malformed.status, 400);
  auto upgraded =
      client.post_json("/auth/upgrade-guest", {{"email", "Eve@example.com"}, {"password", "eve's secret"}},
                       bearer(guest["accessToken"]));
  ASSERT_EQ(upgraded.status, 200) << upgraded.body;
  EXPECT_EQ(upgraded.json()["user"]["id"], id);
  EXPECT_EQ(upgraded.json()["user"]["role"], "USER");
  EXPECT_EQ(upgraded.json()["user"]["email"], "eve@example.com");
  // The guest's data stays with the account.
  auto again = client.post_json("/attribution/claim", json::object(), bearer(upgraded.json()["accessToken"]));
  // An unchanged claimedAt means the claim made as a guest is the one returned, not a new one.
  EXPECT_EQ(again.json()["claimedAt"], claim.json()["claimedAt"]);
  auto login = client.post_json("/auth/login", {{"email", "eve@example.com"}, {"password", "eve's secret"}});
  EXPECT_EQ(login.json()["user"]["id"], id);
  // The guest session ended with the upgrade; the new one works.
  EXPECT_EQ(me_status(guest["accessToken"]), 401);
  EXPECT_EQ(refresh(guest["refreshToken"]).status, 401);
  EXPECT_EQ(me_status(upgraded.json()["accessToken"]), 200);
  // An account is not upgraded again.
  auto twice =
      client.post_json("/auth/upgrade-guest", {{"email", "eve2@example.com"}, {"password", "eve's secret"}},
                       bearer(upgraded.json()["accessToken"]));
  // An account that is no longer a guest gets 409 on a second upgrade.
  EXPECT_EQ(twice.status, 409);
}

TEST_F(Accounts, UpgradeToATakenEmailIs409AndKeepsTheGuest) {
  new_account(client, "taken@example.com");
  json guest = new_guest(client);
  auto r =
      client.post_json("/auth/upgrade-guest", {{"email", "taken@example.com"}, {"password", "another one"}},
                       bearer(guest["accessToken"]));
  // A failed upgrade leaves the guest's role and token as they were.
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.json()["message"], "Email already registered");
  auto me = client.get("/auth/me", bearer(guest["accessToken"]));
  EXPECT_EQ(me.json()["role"], "GUEST");
}

TEST_F(Accounts, LogoutEndsTheSession) {
  json account = new_account(client, "finn@example.com");
  // Sends both tokens: the refresh token names the session and the access token authenticates the
  // call.
  auto r = client.post_json("/auth/logout", {{"refreshToken", account["refreshToken"]}},
                            bearer(account["accessToken"]));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(me_status(account["accessToken"]), 401);
  EXPECT_EQ(refresh(account["refreshToken"]).status, 401);

  // With an expired or lost access token, the refresh token alone still signs out.
  auto login =
      client.post_json("/auth/login", {{"email", "finn@example.com"}, {"password", "correct horse 1"}})
          .json();
  // Unlike the logout without a refresh token above, the refresh token alone is enough here.
  EXPECT_EQ(client.post_json("/auth/logout", {{"refreshToken", login["refreshToken"]}}).status, 200);
  EXPECT_EQ(me_status(login["accessToken"]), 401);
}

TEST_F(Accounts, DeletingTheAccountRemovesTheUserAndTheirData) {
  json account = new_account(client, "gina@example.com");
  std::string id = account["user"]["id"];
  auto token = bearer(account["accessToken"]);
  // Leaves one row for the user in each table checked below, plus an announcement dismissal.
  client.post_json("/analytics/event",
                   {{"events", {{{"event", "app_open"}, {"timestamp", "2024-01-01T00:00:00Z"}}}}}, token);
  client.post_json("/analytics/firebase-instance-id", {{"appInstanceId", "abc123"}, {"platform", "macos"}},
                   token);
  client.post_json("/attribution/claim", json::object(), token);
  client.post_json("/app/announcement/spring/dismiss", json::object(), token);
  const fs::path& data = server.data_dir();
  for (std::string table : {"analytics_events", "analytics_instances", "attribution_claims", "sessions"}) {
    EXPECT_EQ(count_rows(data, "SELECT 1 FROM " + table + " WHERE user_id = '" + id + "'"), 1) << table;
  }

  // The deletion answers 204.
  auto deleted = client.request("DELETE", "/users/me", token);
  EXPECT_EQ(deleted.status, 204);
  EXPECT_EQ(me_status(account["accessToken"]), 401);
  EXPECT_EQ(refresh(account["refreshToken"]).status, 401);
  // The account's email no longer signs in.
  EXPECT_EQ(client.post_json("/auth/login", {{"email", "gina@example.com"}, {"password", "correct horse 1"}})
                .status,
            401);
  // The users table is keyed by id and the other tables by user_id, so the query picks the column
  // per table.
  for (std::string table : {"users", "sessions", "analytics_events", "analytics_instances",
                            "attribution_claims", "announcement_dismissals"}) {
    std::string column = table == "users" ? "id" : "user_id";
    EXPECT_EQ(count_rows(data, "SELECT 1 FROM " + table + " WHERE " + column + " = '" + id + "'"), 0)
        << table;
  }
  // This server has only this user, so no refresh token of any kind may remain.
  EXPECT_EQ(count_rows(data, "SELECT 1 FROM refresh_tokens"), 0);
  // The address is free again.
  new_account(client, "gina@example.com");
}

TEST_F(Accounts, ForgotPasswordWritesAResetLinkThatWorksOnce) {
  json account = new_account(client, "hal@example.com", "old password");
  // A real account, an unknown address and a malformed one all get 200 and ok true, so the answer
  // does not reveal whether an account exists.
  for (std::string email : {"hal@example.com", "nobody@example.com", "not an address"}) {
    auto r = client.post_json("/auth/forgot-password", {{"email", email}});
    EXPECT_EQ(r.status, 200) << email;
    EXPECT_TRUE(r.json()["ok"].get<bool>());
  }
  fs::path outbox = server.data_dir() / "outbox";
  std::vector<fs::path> mails(fs::directory_iterator(outbox), fs::directory_iterator{});
  // Only the real account gets a mail, written as a file in the outbox directory that only its
  // owner can read and write.
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(fs::status(mails[0]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream in(mails[0]);
  std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(mail.find("To: hal@example.com"), std::string::npos);
  EXPECT_NE(mail.find("Restablece tu contraseña"), std::string::npos);
  std::smatch m;
  // Group 1 captures the path with its query and group 2 the token, made of letters, digits, '_'
  // and '-'. A link ending "/auth/reset-password?token=ab_-9" gives
  // "/auth/reset-password?token=ab_-9" and "ab_-9".
  ASSERT_TRUE(std::regex_search(mail, m,
                                std::regex(R"(http://[^/]+(/auth/reset-password\?token=([A-Za-z0-9_-]+)))")));
  std::string page_path = m[1], token = m[2];

  auto page = client.get(page_path);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("name=\"password\""), std::string::npos);

  // The form is URL-encoded, so '+' stands for a space. A mismatch is refused with a page and does
  // not spend the token, since the next post succeeds.
  auto mismatch =
      client.request("POST", "/auth/reset-password", {{"Content-Type", "application/x-www-form-urlencoded"}},
                     "token=" + token + "&password=new+password&confirm=other+password");
  EXPECT_EQ(mismatch.status, 400);
  EXPECT_NE(mismatch.body.find("Passwords don"), std::string::npos);

  auto reset =
      client.request("POST", "/auth/reset-password", {{"Content-Type", "application/x-www-form-urlencoded"}},
                     "token=" + token + "&password=new+password&confirm=new+password");
  EXPECT_EQ(reset.status, 200);
  EXPECT_NE(reset.body.find("Your password has been changed"), std::string::npos);
  // Sessions opened with the old password end; the new password signs in, the old one does not.
  EXPECT_EQ(me_status(account["accessToken"]), 401);
  EXPECT_EQ(
      client.post_json("/auth/login", {{"email", "hal@example.com"}, {"password", "old password"}}).status,
      401);
  EXPECT_EQ(
      client.post_json("/auth/login", {{"email", "hal@example.com"}, {"password", "new password"}}).status,
      200);
  // The link is spent.
  EXPECT_EQ(client.get(page_path).status, 400);
  // After use the link is refused both as a page and as a JSON post.
  auto again = client.post_json("/auth/reset-password", {{"token", token}, {"password", "third password"}});
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.json()["message"], "This reset link is invalid or has expired.");
}

TEST_F(Accounts, TheLogHoldsNoSecrets) {
  json account = new_account(client, "ivy@example.com", "ivy's password");
  auto renewed = client.post_json("/auth/refresh", {{"refreshToken", account["refreshToken"]}}).json();
  client.get("/auth/me", bearer(renewed["accessToken"]));
  // Sends secrets in query strings as well as in headers and bodies.
  client.get("/auth/google/poll?session=0123456789abcdef");
  client.get("/auth/reset-password?token=SECRETRESETTOKEN");
  // The log is read only after the server has stopped, so every line it wrote is there.
  server.stop(SIGTERM);
  std::string log = server.log();
  for (std::string secret :
       {account["accessToken"].get<std::string>(), account["refreshToken"].get<std::string>(),
        renewed["accessToken"].get<std::string>(), renewed["refreshToken"].get<std::string>(),
        std::string("ivy's password"), std::string("0123456789abcdef"), std::string("SECRETRESETTOKEN")}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

TEST(AccountsKeys, TheSigningKeyIsCreatedOwnerOnlyAndSurvivesRestarts) {
  // The directory outlives both servers. The inner block destroys the first server before the
  // second one starts on the same directory.
  TempDir dir;
  json guest;
  {
    TestServer first({.data_dir = dir.path()});
    guest = new_guest(first.client());
    // The first server must exit with status 0 when stopped.
    EXPECT_EQ(first.stop(SIGTERM), 0);
  }
  fs::path key = dir.path() / "keys" / "access-token.key";
  ASSERT_TRUE(fs::exists(key));
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The data directory is open to its owner alone.
  EXPECT_EQ(fs::status(dir.path()).permissions() & fs::perms::all, fs::perms::owner_all);
  TestServer second({.data_dir = dir.path()});
  // A token issued before the restart still verifies, so the key was kept rather than made anew.
  EXPECT_EQ(second.client().get("/auth/me", bearer(guest["accessToken"])).status, 200);
}

TEST(AccountsKeys, ADamagedKeyFileStopsTheStart) {
  TempDir dir;
  fs::create_directories(dir.path() / "keys");
  std::ofstream(dir.path() / "keys" / "access-token.key") << "not a key\n";
  // A key file that cannot be used makes the server's start throw std::runtime_error.
  EXPECT_THROW(TestServer({.data_dir = dir.path()}), std::runtime_error);
}

}  // namespace
}  // namespace vexa::server::testing
