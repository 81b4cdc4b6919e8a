// Brokerage links through the local stand-in of the aggregation service, and partner brokers, against the
// real server.
#include <gtest/gtest.h>

#include <fstream>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

// A fixture whose one server and partners file are shared by every test in the suite, while SetUp
// gives each test a new guest, so tests share the partner list but never see each other's
// brokerage links.
class Brokerage : public ::testing::Test {
 protected:
  // Runs once before the first test; the partners file must be written before the server starts,
  // since its path is passed on the command line.
  static void SetUpTestSuite() {
    partners_dir_ = new TempDir();
    // Five entries for the partner loader: one well-formed https partner, a javascript: link, a
    // plain http link, a second entry reusing the northwind slug, and a slug with a space and
    // capitals; only the first is expected to be listed.
    std::ofstream(partners_dir_->path() / "partners.json") << R"json([
      {"slug": "northwind", "displayName": "Northwind Brokerage", "assetClass": "Stocks & ETFs",
       "disclosure": "Paid partnership.", "url": "https://northwind.example/open?ref=vexa"},
      {"slug": "sneaky", "displayName": "Sneaky", "assetClass": "Crypto", "disclosure": "",
       "url": "javascript:alert(1)"},
      {"slug": "plain", "displayName": "Plain", "assetClass": "Crypto", "disclosure": "",
       "url": "http://plain.example/"},
      {"slug": "northwind", "displayName": "Again", "assetClass": "", "disclosure": "",
       "url": "https://again.example/"},
      {"slug": "Bad Slug", "displayName": "Bad", "assetClass": "", "disclosure": "", "url": "https://bad.example/"}
    ])json";
    // Brokerage is switched on explicitly here; BrokerageSwitch shows it is off by default outside
    // development mode.
    server_ = new TestServer(ServerOptions{
        .extra_args = {"--brokerage", "on", "--partners-file", (partners_dir_->path() / "partners.json").string()}});
  }
  // Deletes in the reverse order of creation: the server before the folder that holds its partners
  // file.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete partners_dir_;
    partners_dir_ = nullptr;
  }
  // Each test signs in as a fresh guest, so the "nothing linked yet" answers (404 status, empty
  // holdings) hold whatever other tests have linked.
  void SetUp() override {
    json guest = new_guest(client());
    token_ = guest["accessToken"];
    user_id_ = guest["user"]["id"];
  }

  static HttpClient client() { return server_->client(); }
  // The body is serialized only when given, so passing nothing sends no body while json::object()
  // sends "{}".
  static HttpResponse call_as(const std::string& token, const std::string& method, const std::string& target,
                              const std::optional<json>& body = {}) {
    HeaderList headers = bearer(token);
    headers.emplace_back("Content-Type", "application/json");
    return client().request(method, target, headers,
                            body ? std::optional<std::string>(body->dump()) : std::nullopt);
  }
  // Shorthand for call_as with this test's own guest token.
  HttpResponse call(const std::string& method, const std::string& target, const std::optional<json>& body = {}) {
    return call_as(token_, method, target, body);
  }
  // Register, ask for the link page and complete it as the system browser would; the connection id.
  std::string link(const std::string& token) {
    // Registering comes first because connect-url answers 409 without it, as the first test
    // checks.
    EXPECT_EQ(call_as(token, "POST", "/brokerage/register").status, 200);
    auto url = call_as(token, "POST", "/brokerage/connect-url", json{{"platform", "desktop"}});
    EXPECT_EQ(url.status, 200) << url.body;
    std::string page = url.json()["redirectURI"];
    std::string prefix = "http://127.0.0.1:" + std::to_string(server_->port());
    // rfind at position 0 is a prefix test: the page must sit on this same server under
    // /brokerage/link/.
    EXPECT_EQ(page.rfind(prefix + "/brokerage/link/", 0), 0u) << page;
    std::string path = page.substr(prefix.size());
    auto shown = client().get(path);
    EXPECT_EQ(shown.status, 200);
    EXPECT_NE(shown.body.find("<form method=\"post\""), std::string::npos);
    // Submitting the form with an empty urlencoded body completes the link; the server answers 303
    // to the app's callback scheme.
    auto done = client().request("POST", path, {{"Content-Type", "application/x-www-form-urlencoded"}}, "");
    EXPECT_EQ(done.status, 303) << done.body;
    EXPECT_EQ(done.header("Location").value_or(""), "vexa://brokerage/callback");
    // The page is used up.
    EXPECT_EQ(client().request("POST", path, {{"Content-Type", "application/x-www-form-urlencoded"}}, "").status,
              404);
    // Yields "" when status has no connectionId, which callers treat as a failed link through
    // ASSERT_FALSE(...empty()).
    return call_as(token, "GET", "/brokerage/status").json().value("connectionId", "");
  }

  // Static so the static suite set-up and tear-down can reach them; created and destroyed there
  // rather than per test.
  static TempDir* partners_dir_;
  static TestServer* server_;
  std::string token_;
  std::string user_id_;
};
TempDir* Brokerage::partners_dir_ = nullptr;
TestServer* Brokerage::server_ = nullptr;

TEST_F(Brokerage, LinkingTheSimulatedBrokerShowsItsPositionsBesideTheManualOnes) {
  EXPECT_EQ(call("GET", "/brokerage/feature").json(), json({{"enabled", true}}));
  // Nothing linked yet: status and accounts answer 404, holdings the empty answer.
  EXPECT_EQ(call("GET", "/brokerage/status").status, 404);
  EXPECT_EQ(call("GET", "/brokerage/accounts").status, 404);
  EXPECT_EQ(call("POST", "/brokerage/sync").status, 404);
  json empty = call("GET", "/brokerage/holdings").json();
  EXPECT_EQ(empty["baseCurrency"], "USD");
  EXPECT_EQ(empty["connected"]["positions"], json::array());
  EXPECT_EQ(empty["duplicates"], json::array());
  // The link page is only handed out after registering.
  EXPECT_EQ(call("POST", "/brokerage/connect-url", json{{"platform", "desktop"}}).status, 409);

  // A manual AAPL holding, which the simulated broker also holds.
  std::string pid = call("GET", "/portfolio/default").json()["id"];
  // The manual holding is added before linking so that both sides hold AAPL and the duplicates
  // check below has a symbol to find.
  ASSERT_EQ(call("POST", "/portfolio/" + pid + "/holdings", json{{"symbol", "AAPL"}, {"quantity", 3}, {"avgPrice", 100}})
                .status,
            201);

  std::string connection = link(token_);
  ASSERT_FALSE(connection.empty());
  json status = call("GET", "/brokerage/status").json();
  EXPECT_EQ(status["connected"], true);
  // The simulated broker reports two accounts here and five positions below, the same book on
  // every call.
  EXPECT_EQ(status["accountCount"], 2);
  EXPECT_TRUE(status["lastSyncedAt"].is_string());
  json accounts = call("GET", "/brokerage/accounts").json()["accounts"];
  ASSERT_EQ(accounts.size(), 2u);

  json h = call("GET", "/brokerage/holdings").json();
  json positions = h["connected"]["positions"];
  ASSERT_EQ(positions.size(), 5u);
  // Adds up each position's native value; valueBase must match it within half a cent, which the
  // check expects with no conversion into USD.
  double total = 0;
  for (const auto& p : positions) {
    EXPECT_TRUE(p["valueNative"].is_number() && p["valueNative"] > 0) << p;
    EXPECT_TRUE(p["openPnl"].is_number()) << p;
    EXPECT_TRUE(p["brokerName"].is_string() && p["accountId"].is_string()) << p;
    total += p["valueNative"].get<double>();
  }
  EXPECT_NEAR(h["connected"]["valueBase"].get<double>(), total, 0.005);
  EXPECT_EQ(positions[0]["symbol"], "AAPL");
  // The connected AAPL position keeps its own quantity of 12; the manual 3 is reported apart, not
  // merged into it.
  EXPECT_EQ(positions[0]["quantity"], 12);
  ASSERT_EQ(h["manual"]["holdings"].size(), 1u);
  EXPECT_EQ(h["manual"]["holdings"][0]["symbol"], "AAPL");
  EXPECT_EQ(h["manual"]["holdings"][0]["quantity"], 3);
  EXPECT_EQ(h["manual"]["holdings"][0]["valuationPending"], false);
  // Duplicates names each symbol held both manually and through the broker.
  EXPECT_EQ(h["duplicates"], json::array({"AAPL"}));
  // The same book every time: positions are the stand-in's, not random.
  EXPECT_EQ(call("GET", "/brokerage/holdings").json()["connected"]["positions"], positions);

  auto synced = call("POST", "/brokerage/sync");
  ASSERT_EQ(synced.status, 200) << synced.body;
  // Sync reports the same connection id that linking produced.
  EXPECT_EQ(synced.json()["connectionId"], connection);

  // Another user cannot disconnect it; its owner can, once.
  json other = new_guest(client());
  // Another user gets 404 rather than a refusal, so a connection owned by someone else answers
  // like one that does not exist.
  EXPECT_EQ(call_as(other["accessToken"], "DELETE", "/brokerage/connections/" + connection, json::object()).status,
            404);
  EXPECT_EQ(call("GET", "/brokerage/status").status, 200);
  // An id containing a space is refused as malformed (400), unlike a well-formed id that is not
  // found (404).
  EXPECT_EQ(call("DELETE", "/brokerage/connections/bad%20id", json::object()).status, 400);
  EXPECT_EQ(call("DELETE", "/brokerage/connections/" + connection, json::object()).status, 200);
  EXPECT_EQ(call("DELETE", "/brokerage/connections/" + connection, json::object()).status, 404);
  EXPECT_EQ(call("GET", "/brokerage/status").status, 404);
  // With the connection gone only the manual AAPL remains, so no symbol is reported twice.
  EXPECT_EQ(call("GET", "/brokerage/holdings").json()["duplicates"], json::array());
}

TEST_F(Brokerage, LinkPagesAreSingleUseAndGoWithTheAccount) {
  // Unknown link tokens answer 404 both for showing the page and for submitting it.
  EXPECT_EQ(client().get("/brokerage/link/nosuchtoken").status, 404);
  EXPECT_EQ(client().request("POST", "/brokerage/link/nosuchtoken", {}, "").status, 404);
  ASSERT_EQ(call("POST", "/brokerage/register").status, 200);
  // A second registration for the same user answers 200 again rather than a conflict.
  ASSERT_EQ(call("POST", "/brokerage/register").status, 200);  // registering again is harmless
  // A newer link page replaces an older one.
  std::string first = call("POST", "/brokerage/connect-url", json::object()).json()["redirectURI"];
  std::string second = call("POST", "/brokerage/connect-url", json::object()).json()["redirectURI"];
  auto path = [](const std::string& url) { return url.substr(url.find("/brokerage/link/")); };
  // Issuing the second page made the first unusable: submitting it answers 404 and links nothing,
  // as the status check after it shows.
  EXPECT_EQ(client().request("POST", path(first), {}, "").status, 404);
  EXPECT_EQ(call("GET", "/brokerage/status").status, 404);
  // A third page, issued and completed by link(), still works after the replaced one.
  ASSERT_FALSE(link(token_).empty());

  // Any 2xx answer counts as a successful account deletion.
  ASSERT_EQ(call("DELETE", "/users/me").status / 100, 2);
  // Deleting the account must leave none of the user's rows in any of the three brokerage tables.
  for (const char* table : {"brokerage_registrations", "brokerage_link_requests", "brokerage_connections"})
    EXPECT_EQ(count_rows(server_->data_dir(), std::string("SELECT 1 FROM ") + table + " WHERE user_id = '" + user_id_ + "'"), 0)
        << table;
  (void)second;
}

TEST_F(Brokerage, PartnersComeFromTheOperatorFileWithHttpsLinksOnly) {
  json partners = call("GET", "/affiliate/partners").json();
  // Of the five file entries only northwind is listed: the javascript: and http: links are
  // dropped, the repeated slug adds no second entry, and "Bad Slug" is refused.
  ASSERT_EQ(partners.size(), 1u) << partners;
  // The listing carries no url field; the link is handed out only by /affiliate/click.
  EXPECT_EQ(partners[0], json({{"slug", "northwind"},
                               {"displayName", "Northwind Brokerage"},
                               {"assetClass", "Stocks & ETFs"},
                               {"disclosure", "Paid partnership."}}));
  // A geo parameter leaves the list unchanged.
  EXPECT_EQ(call("GET", "/affiliate/partners?geo=ES").json(), partners);
  auto click = call("POST", "/affiliate/click", json{{"slug", "northwind"}, {"surface", "desktop"}});
  ASSERT_EQ(click.status, 200);
  EXPECT_EQ(click.json()["url"], "https://northwind.example/open?ref=vexa");
  // The entry with the javascript: link is not clickable: its slug answers 404 like an unknown
  // one.
  EXPECT_EQ(call("POST", "/affiliate/click", json{{"slug", "sneaky"}, {"surface", "desktop"}}).status, 404);
  // A click with no slug is a malformed request and answers 400.
  EXPECT_EQ(call("POST", "/affiliate/click", json{{"surface", "desktop"}}).status, 400);
}

// Builds its own servers instead of using the fixture, because the switch and the partners file
// are set at start-up.
TEST(BrokerageSwitch, OffUnlessDevelopmentOrAskedAndNoPartnersWithoutAFile) {
  // Default options: no --brokerage flag, no partners file, not development mode.
  TestServer plain;
  json guest = new_guest(plain.client());
  HeaderList headers = bearer(guest["accessToken"]);
  headers.emplace_back("Content-Type", "application/json");
  auto get = [&](const std::string& path) { return plain.client().request("GET", path, headers, std::nullopt); };
  EXPECT_EQ(get("/brokerage/feature").json(), json({{"enabled", false}}));
  // With the feature off, brokerage routes answer 404.
  EXPECT_EQ(plain.client().request("POST", "/brokerage/register", headers, std::nullopt).status, 404);
  EXPECT_EQ(get("/affiliate/partners").json(), json::array());

  // Development mode alone turns brokerage on, with no --brokerage flag given.
  TestServer dev(ServerOptions{.dev = true});
  json dev_guest = new_guest(dev.client());
  EXPECT_EQ(dev.client().get("/brokerage/feature", bearer(dev_guest["accessToken"])).json()["enabled"], true);
}

}  // namespace
}  // namespace vexa::server::testing
