// Sign-in through the providers, driven end to end through the local sign-in page of development builds:
// the page, the callback, the app's poll; the web build's return to its own origin; native Apple sign-in.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "support/api.hpp"
#include "support/test_server.hpp"
#include "util/crypto.hpp"
#include "util/url.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

HeaderList form() { return {{"Content-Type", "application/x-www-form-urlencoded"}}; }

// Returns the value of the first hidden field on the page whose name attribute is followed
// directly by a double-quoted value attribute, with the page's escaping undone. If there is no
// such field it returns an empty string. That empty value is then submitted as is, so the mistake
// shows up in the status checks of the next step rather than here.
std::string hidden_value(const std::string& html, const std::string& name) {
  std::smatch m;
  // The name is placed into the pattern unescaped. That works only because every name passed here
  // is a plain word with no regex metacharacters.
  std::regex field("name=\"" + name + "\" value=\"([^\"]*)\"");
  if (!std::regex_search(html, m, field)) return "";
  std::string v = m[1];
  // Undo the page's escaping of the few characters that occur in these values.
  for (auto [from, to] : {std::pair<std::string, std::string>{"&quot;", "\""},
                          {"&#39;", "'"},
                          {"&lt;", "<"},
                          {"&gt;", ">"},
                          {"&amp;", "&"}}) {
    // "&amp;" comes last in the list, so "&amp;lt;" ends up as the literal "&lt;" and not "<".
    // Each search resumes just after the text it put in, so a replaced "&" is not read again in
    // the same pass. For "&amp;amp;": the match at 0 becomes "&", leaving "&amp;"; the next search
    // starts at 1 and finds nothing, so the result is "&amp;".
    for (std::size_t p = v.find(from); p != std::string::npos; p = v.find(from, p + to.size()))
      v.replace(p, from.size(), to);
  }
  return v;
}

// Default poll secret, 32 characters long. The malformed-body test shows that "too-short" fails
// validation, while a 40-character string of x passes it.
const std::string secret = "0f0b693f5d253239845d0d137b3202f1";

class ProviderSignIn : public ::testing::Test {
 protected:
  // Runs once before any test in the suite, so the hashing used by the Apple nonce test is ready.
  static void SetUpTestSuite() { util::crypto_init(); }
  // Development mode is what serves the /dev sign-in pages and token minting. Since gtest builds a
  // new fixture for every test, each test gets its own server and data.
  TestServer server{{.dev = true}};
  HttpClient client = server.client();

  // What the app does before it opens the provider, and then every second or so.
  HttpResponse open_poll(const std::string& provider, const std::string& session,
                         const std::string& with_secret = secret) {
    // Registers the session id together with the app's secret. The first registration answers 201;
    // the same id with a different secret answers 409.
    return client.post_json("/auth/" + provider + "/poll-session", {{"session", session}, {"secret", with_secret}});
  }
  HttpResponse poll(const std::string& provider, const std::string& session,
                    const std::string& with_secret = secret) {
    // Across the tests, one session answers in this order: 204 while the browser side is pending,
    // then 200 with tokens once, then 410. It answers 401 after a cancelled or failed callback,
    // and 404 for an unknown id, a wrong secret or the other provider.
    return client.post_json("/auth/" + provider + "/poll", {{"session", session}, {"secret", with_secret}});
  }

  // What the browser does on the local page: fill in the form and follow the answer to the callback.
  HttpResponse google_sign_in(const std::string& state, const std::string& email,
                              const std::string& action = "continue") {
    // client_id and redirect_uri carry arbitrary values. The state is the session id,
    // percent-encoded because web-build states also carry "|" and an origin.
    auto page = client.get("/dev/sign-in/google?client_id=x&redirect_uri=y&response_type=code&state=" +
                           util::percent_encode(state));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Google"), std::string::npos);
    // The state posted is the one read back from the page's hidden field, so the round trip covers
    // how the page rendered it.
    auto submitted = client.request("POST", "/dev/sign-in/google", form(),
                                    util::build_query({{"state", hidden_value(page.body, "state")},
                                                       {"email", email},
                                                       {"name", "Test Person"},
                                                       {"action", action}}));
    EXPECT_EQ(submitted.status, 302);
    // A missing Location falls back to "/missing". The follow-up request then fails with an error
    // status instead of dereferencing an empty optional.
    return client.get(submitted.header("Location").value_or("/missing"));
  }

  // With form_post, the local page answers 200 with a form rather than a redirect. The helper
  // reposts that form's hidden fields to the callback, as a browser would.
  HttpResponse apple_sign_in(const std::string& state, const std::string& email) {
    auto page = client.get("/dev/sign-in/apple?response_mode=form_post&state=" + util::percent_encode(state));
    auto submitted = client.request(
        "POST", "/dev/sign-in/apple", form(),
        util::build_query(
            {{"state", hidden_value(page.body, "state")}, {"email", email}, {"action", "continue"}}));
    EXPECT_EQ(submitted.status, 200);
    return client.request("POST", "/auth/apple/callback", form(),
                          util::build_query({{"state", hidden_value(submitted.body, "state")},
                                             {"code", hidden_value(submitted.body, "code")},
                                             {"id_token", hidden_value(submitted.body, "id_token")},
                                             {"user", hidden_value(submitted.body, "user")}}));
  }
};

// Full path: register (201), pending (204), browser callback (200 page), collect (200 with
// tokens), then 410.
TEST_F(ProviderSignIn, GoogleThroughTheLocalPageToThePoll) {
  std::string session = "6f1c2b9e-0d7a-4c55-9b0e-2f4f6f4b8a11";
  ASSERT_EQ(open_poll("google", session).status, 201);
  EXPECT_EQ(poll("google", session).status, 204);
  auto callback = google_sign_in(session, "gail@example.com");
  EXPECT_EQ(callback.status, 200);
  EXPECT_NE(callback.body.find("You can return to Vexa Terminal."), std::string::npos);

  auto done = poll("google", session);
  ASSERT_EQ(done.status, 200) << done.body;
  json tokens = done.json();
  EXPECT_EQ(tokens["user"]["email"], "gail@example.com");
  EXPECT_EQ(tokens["user"]["role"], "USER");
  EXPECT_TRUE(tokens["isNew"].get<bool>());
  EXPECT_EQ(client.get("/auth/me", bearer(tokens["accessToken"])).status, 200);
  // Handed out once, then gone.
  EXPECT_EQ(poll("google", session).status, 410);

  // The same person again is the same account.
  std::string again = "second-session-0001";
  // The id does not have to look like a UUID. Any id that passes validation will do.
  open_poll("google", again);
  google_sign_in(again, "gail@example.com");
  auto second = poll("google", again).json();
  EXPECT_EQ(second["user"]["id"], tokens["user"]["id"]);
  EXPECT_FALSE(second["isNew"].get<bool>());
}

// The provider reports the email in different capitals, yet it still joins the account made with
// the lower-case address.
TEST_F(ProviderSignIn, ProviderSignInLinksToTheAccountWithTheSameEmail) {
  json account = new_account(client, "hank@example.com");
  open_poll("apple", "apple-session-0001");
  apple_sign_in("apple-session-0001", "HANK@example.com");
  auto polled = poll("apple", "apple-session-0001");
  ASSERT_EQ(polled.status, 200) << polled.body;
  EXPECT_EQ(polled.json()["user"]["id"], account["user"]["id"]);
}

// With action "cancel", the callback records a failure, and the app's next poll reports it as 401.
TEST_F(ProviderSignIn, CancellingEndsThePollWithAnError) {
  open_poll("google", "cancelled-session-1");
  google_sign_in("cancelled-session-1", "x@example.com", "cancel");
  auto r = poll("google", "cancelled-session-1");
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(r.json()["error"], "Sign-in was cancelled.");
}

// Forty x characters make a well-formed secret. So the 409 and 404 below come from the secret not
// matching, not from validation.
TEST_F(ProviderSignIn, OnlyTheAppThatRegisteredAnIdCanCollectIt) {
  std::string session = "stolen-state-0001";
  ASSERT_EQ(open_poll("google", session).status, 201);
  // Someone who saw the state in an address can neither take it over nor collect its tokens.
  EXPECT_EQ(open_poll("google", session, std::string(40, 'x')).status, 409);
  google_sign_in(session, "vic@example.com");
  auto thief = poll("google", session, std::string(40, 'x'));
  EXPECT_EQ(thief.status, 404);
  EXPECT_EQ(thief.body.find("accessToken"), std::string::npos);
  EXPECT_EQ(poll("apple", session).status, 404);  // registered for the other provider
  // The failed attempt with the wrong secret did not use up the tokens, so the real owner still
  // collects them.
  EXPECT_EQ(poll("google", session).status, 200);
}

// Registration comes first. A callback cannot create a session, and it cannot create a user.
TEST_F(ProviderSignIn, UnknownIdsAreRefusedAndMalformedOnesAre400) {
  auto unknown = poll("apple", "never-seen-before");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.json()["code"], "unknown_session");
  // A callback for an id nobody registered creates no account.
  long users = count_rows(server.data_dir(), "SELECT * FROM users");
  auto callback = google_sign_in("never-opened-01", "nobody@example.com");
  EXPECT_EQ(callback.status, 400);
  EXPECT_NE(callback.body.find("unknown or has expired"), std::string::npos);
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT * FROM users"), users);

  // Each body fails validation: empty, a session that is too short, a session with spaces, a
  // missing secret, a short secret, a numeric secret. Both endpoints must answer 400 with a string
  // error.
  const json bad_bodies[] = {
      json::object(),
      {{"session", "short"}, {"secret", secret}},
      {{"session", "has blank inside"}, {"secret", secret}},
      {{"session", "good-session-01"}},
      {{"session", "good-session-01"}, {"secret", "too-short"}},
      {{"session", "good-session-01"}, {"secret", 12345}},
  };
  for (const auto& body : bad_bodies) {
    for (std::string path : {"/auth/google/poll", "/auth/google/poll-session"}) {
      auto r = client.post_json(path, body);
      EXPECT_EQ(r.status, 400) << path << " " << body.dump();
      EXPECT_TRUE(r.json()["error"].is_string());
    }
  }
}

TEST_F(ProviderSignIn, ForgedOrReplayedCallbacksSignNobodyIn) {
  open_poll("google", "forged-session-01");
  // The code was never issued by the local page, so the callback answers 401. The session is then
  // closed with a failure, which is why the poll below gives 401 and not 204.
  auto forged = client.get("/auth/google/callback?code=made-up&state=forged-session-01");
  EXPECT_EQ(forged.status, 401);
  EXPECT_EQ(poll("google", "forged-session-01").status, 401);

  open_poll("apple", "forged-session-02");
  // The id_token here was not issued by the local page, so the server refuses it.
  auto bad_token = client.request("POST", "/auth/apple/callback", form(),
                                  "state=forged-session-02&id_token=eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0.");
  EXPECT_EQ(bad_token.status, 401);

  // A code works once.
  open_poll("google", "replay-session-1");
  open_poll("google", "replay-session-2");
  auto page = client.get("/dev/sign-in/google?state=replay-session-1");
  // The form body is written out by hand, with the session id as the state.
  auto submitted = client.request("POST", "/dev/sign-in/google", form(),
                                  "state=replay-session-1&email=r%40example.com&action=continue");
  std::string location = submitted.header("Location").value_or("");
  EXPECT_EQ(client.get(location).status, 200);
  // Only the state is swapped, and the code already used is kept. The second use is refused, and
  // the session it targeted is closed with a failure.
  std::string replay = std::regex_replace(location, std::regex("state=[^&]*"), "state=replay-session-2");
  EXPECT_EQ(client.get(replay).status, 401);
  EXPECT_EQ(poll("google", "replay-session-2").status, 401);
}

// Has its own server, because this one needs a web root next to development mode.
TEST(ProviderSignInWeb, TheWebBuildGetsTheTokensOnItsOwnOriginOnly) {
  TempDir web;
  std::ofstream(web.path() / "index.html") << "<html></html>";
  TestServer server({.web_root = web.path(), .dev = true});
  auto client = server.client();
  std::string origin = "http://127.0.0.1:" + std::to_string(*server.web_port());

  // A web-build state is "session|origin". After sign-in, the callback redirects to that origin
  // instead of showing a page.
  auto page = client.get("/dev/sign-in/google?state=" + util::percent_encode("web-session-0001|" + origin));
  auto submitted = client.request("POST", "/dev/sign-in/google", form(),
                                  util::build_query({{"state", hidden_value(page.body, "state")},
                                                     {"email", "web@example.com"},
                                                     {"action", "continue"}}));
  auto callback = client.get(submitted.header("Location").value_or(""));
  ASSERT_EQ(callback.status, 302) << callback.body;
  std::string location = callback.header("Location").value_or("");
  std::string prefix = origin + "/#auth-callback?";
  // rfind(prefix, 0) == 0 checks that the Location starts with the origin followed by the
  // fragment-style callback path.
  ASSERT_EQ(location.rfind(prefix, 0), 0u) << location;
  auto query = util::parse_query(location.substr(prefix.size()));
  auto access = util::find_param(query, "accessToken");
  ASSERT_TRUE(access);
  EXPECT_TRUE(util::find_param(query, "refreshToken"));
  // Only the session part of the state comes back; the origin is stripped off.
  EXPECT_EQ(util::find_param(query, "state"), "web-session-0001");
  EXPECT_EQ(json::parse(util::find_param(query, "user").value_or("{}"))["email"], "web@example.com");
  EXPECT_EQ(client.get("/auth/me", bearer(*access)).status, 200);

  // Another origin never receives tokens.
  auto foreign =
      client.get("/dev/sign-in/google?state=" + util::percent_encode("web-session-0002|http://evil.example"));
  auto sent = client.request("POST", "/dev/sign-in/google", form(),
                             util::build_query({{"state", hidden_value(foreign.body, "state")},
                                                {"email", "web@example.com"},
                                                {"action", "continue"}}));
  auto refused = client.get(sent.header("Location").value_or(""));
  EXPECT_EQ(refused.status, 400);
  EXPECT_FALSE(refused.header("Location"));
  EXPECT_EQ(refused.body.find("accessToken"), std::string::npos);
}

TEST_F(ProviderSignIn, NativeAppleSignInChecksTheNonce) {
  std::string raw_nonce = "3b0c1f0e-8f8e-4a9b-9d1e-0a1b2c3d4e5f";
  // The identity token carries the hex SHA-256 of the nonce. The app later sends the raw nonce,
  // and the server has to hash it to match.
  std::string nonce_hash = util::hex_encode(util::sha256(raw_nonce));
  auto minted =
      client.post_json("/dev/identity/apple/token", {{"email", "nia@example.com"}, {"nonce", nonce_hash}});
  ASSERT_EQ(minted.status, 200);
  std::string token = minted.json()["identityToken"];

  json body = {{"identityToken", token},
               {"authorizationCode", nullptr},
               {"email", nullptr},
               {"fullName", "Nia Native"},
               {"nonce", raw_nonce}};
  auto ok = client.post_json("/auth/apple", body);
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(ok.json()["user"]["email"], "nia@example.com");
  EXPECT_EQ(ok.json()["user"]["name"], "Nia Native");

  // A raw nonce that hashes to a different value is refused.
  body["nonce"] = "another-raw-nonce";
  EXPECT_EQ(client.post_json("/auth/apple", body).status, 401);
  body["nonce"] = raw_nonce;
  // Changing the last three characters breaks the token, so it is refused.
  body["identityToken"] = token.substr(0, token.size() - 3) + "abc";
  EXPECT_EQ(client.post_json("/auth/apple", body).status, 401);
  // A token minted for the other provider is not an Apple token.
  auto google_token =
      client.post_json("/dev/identity/google/token", {{"email", "nia@example.com"}, {"nonce", nonce_hash}});
  body["identityToken"] = google_token.json()["identityToken"];
  EXPECT_EQ(client.post_json("/auth/apple", body).status, 401);

  // A missing nonce, a missing identityToken, or a body that is not JSON is a client error (400),
  // not an authentication failure (401).
  EXPECT_EQ(client.post_json("/auth/apple", {{"identityToken", token}}).status, 400);
  EXPECT_EQ(client.post_json("/auth/apple", {{"nonce", raw_nonce}}).status, 400);
  EXPECT_EQ(client.request("POST", "/auth/apple", {{"Content-Type", "application/json"}}, "{oops").status,
            400);
}

// Without development mode the /dev routes answer 404. Registering a poll still works, but the
// callback, the poll and Apple sign-in all fail with 401 for these inputs.
TEST(ProviderSignInProduction, WithoutDevelopmentModeThereIsNoStandIn) {
  TestServer server;
  auto client = server.client();
  EXPECT_EQ(client.get("/dev/sign-in/google?state=abcdefgh").status, 404);
  EXPECT_EQ(client.post_json("/dev/identity/apple/token", {{"email", "a@b.c"}}).status, 404);
  EXPECT_EQ(client.get("/dev/events").status, 404);
  const json poll = {{"session", "prod-session-01"}, {"secret", secret}};
  EXPECT_EQ(client.post_json("/auth/google/poll-session", poll).status, 201);
  EXPECT_EQ(client.get("/auth/google/callback?code=x&state=prod-session-01").status, 401);
  EXPECT_EQ(client.post_json("/auth/google/poll", poll).status, 401);
  EXPECT_EQ(client.post_json("/auth/apple", {{"identityToken", "a.b.c"}, {"nonce", "n"}}).status, 401);
}

}  // namespace
}  // namespace vexa::server::testing
