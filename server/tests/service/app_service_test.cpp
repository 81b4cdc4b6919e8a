// Remote configuration, announcements, the update feed, telemetry intake and the status groups,
// against the real server with operator files in its data directory.
#include <gtest/gtest.h>

#include <fstream>

#include "support/api.hpp"
#include "support/test_server.hpp"
#include "util/crypto.hpp"
#include "vexa/common/base64.hpp"
#include "vexa/common/minisign.hpp"

namespace vexa::server::testing {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Parent directories are created first, so nested paths such as `releases/<version>/` work.
void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

// The locale is left open for each test to append. Version 1.0.30 is compared with the operator's
// version fields.
const std::string config_query = "/app/config?app=vexa_terminal&platform=macos&version=1.0.30&locale=";

// With no operator file, every field except the version status is null.
TEST(AppConfig, WithoutOperatorSettingsEverythingIsQuiet) {
  TestServer server;
  auto r = server.client().get(config_query + "en", {{"X-Device-Id", "device-1"}});
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.json(), (json{{"versionStatus", "ok"},
                            {"latestVersion", nullptr},
                            {"forceUpdate", nullptr},
                            {"announcement", nullptr}}));
}

// The minimum version 1.0.31 is above 1.0.30, so that client gets update_required. At 1.0.31 only
// the latest is newer, giving update_available. At 1.0.32 the status is ok. Titles are chosen by
// locale, a plain string body passes through unchanged, `internalNote` is dropped, and the
// platform list excludes linux.
TEST(AppConfig, AnswersFromTheOperatorFileInTheAppsLanguage) {
  TempDir dir;
  json settings = {{"latestVersion", "1.0.32"},
                   {"minimumVersion", "1.0.31"},
                   {"forceUpdate",
                    {{"title", {{"en", "Update required"}, {"es", "Actualización obligatoria"}}},
                     {"body", "Please update."},
                     {"illustration", "wrench"},
                     {"dismissible", false},
                     {"internalNote", "not for clients"}}},
                   {"announcement",
                    {{"id", "spring-2025"},
                     {"type", "announcement"},
                     {"mode", "once_forever"},
                     {"title", {{"en", "New charts"}, {"es", "Gráficos nuevos"}}},
                     {"bodyMarkdown", "**Try them**"},
                     {"dismissible", true},
                     {"platforms", {"macos", "windows"}}}}};
  write_file(dir.path() / "app-config.json", settings.dump());
  TestServer server({.data_dir = dir.path()});
  auto client = server.client();

  json es = client.get(config_query + "es").json();
  EXPECT_EQ(es["versionStatus"], "update_required");
  EXPECT_EQ(es["latestVersion"], "1.0.32");
  EXPECT_EQ(es["forceUpdate"]["title"], "Actualización obligatoria");
  EXPECT_EQ(es["forceUpdate"]["illustration"], "wrench");
  EXPECT_FALSE(es["forceUpdate"].contains("internalNote"));
  EXPECT_EQ(es["announcement"]["title"], "Gráficos nuevos");
  EXPECT_EQ(es["announcement"]["id"], "spring-2025");

  // A client at the minimum version is not forced, so `forceUpdate` is null.
  json current = client.get("/app/config?app=vexa_terminal&platform=macos&version=1.0.31&locale=en").json();
  EXPECT_EQ(current["versionStatus"], "update_available");
  EXPECT_TRUE(current["forceUpdate"].is_null());
  json newest = client.get("/app/config?app=vexa_terminal&platform=macos&version=1.0.32&locale=en").json();
  EXPECT_EQ(newest["versionStatus"], "ok");
  json linux_app = client.get("/app/config?app=vexa_terminal&platform=linux&version=1.0.32&locale=en").json();
  EXPECT_TRUE(linux_app["announcement"].is_null());
}

// The id contains a slash, so the dismiss path carries it URL-encoded as `%2F`.
TEST(AppConfig, AnOnceForeverAnnouncementStaysAwayFromWhoeverDismissedIt) {
  TempDir dir;
  write_file(dir.path() / "app-config.json",
             json{{"announcement", {{"id", "beta/1"}, {"mode", "once_forever"}, {"title", "Beta"}}}}.dump());
  TestServer server({.data_dir = dir.path()});
  auto client = server.client();
  HeaderList device = {{"X-Device-Id", "5b0d4c1e-device"}};
  EXPECT_EQ(client.get(config_query + "en", device).json()["announcement"]["id"], "beta/1");

  auto dismissed = client.request("POST", "/app/announcement/beta%2F1/dismiss",
                                  {{"X-Device-Id", "5b0d4c1e-device"}, {"Content-Type", "application/json"}});
  EXPECT_EQ(dismissed.status, 200);
  EXPECT_TRUE(dismissed.json()["recorded"].get<bool>());
  // Twice is the same as once.
  EXPECT_EQ(client.request("POST", "/app/announcement/beta%2F1/dismiss", device).status, 200);
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM announcement_dismissals"), 1);
  EXPECT_TRUE(client.get(config_query + "en", device).json()["announcement"].is_null());
  // The dismissal belongs to the device, so another device still sees the announcement.
  EXPECT_EQ(client.get(config_query + "en", {{"X-Device-Id", "another-device"}}).json()["announcement"]["id"],
            "beta/1");

  // A device id with spaces is refused. With no device id the call succeeds but records nothing.
  EXPECT_EQ(client.request("POST", "/app/announcement/x/dismiss", {{"X-Device-Id", "bad device id"}}).status,
            400);
  EXPECT_FALSE(client.request("POST", "/app/announcement/x/dismiss").json()["recorded"].get<bool>());
}

// An unreadable operator file leaves the server on its defaults and is noted in the log.
TEST(AppConfig, ABrokenOperatorFileIsIgnored) {
  TempDir dir;
  write_file(dir.path() / "app-config.json", "{ this is not json");
  TestServer server({.data_dir = dir.path()});
  auto r = server.client().get(config_query + "en");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.json()["versionStatus"], "ok");
  EXPECT_NE(server.log().find("not valid JSON"), std::string::npos);
}

class UpdateFeed : public ::testing::Test {
 protected:
  // Runs before any test object is built, so before `keys` is generated.
  static void SetUpTestSuite() { util::crypto_init(); }

  // Publishes like the release tool does: the package and release.json in releases/<version>/.
  void publish(const std::string& version, const std::string& package, bool signed_release = true) {
    fs::path dir = data.path() / "releases" / version;
    std::string name = "vexa-terminal-" + version + "-linux-x86_64.tar.gz";
    write_file(dir / name, package);
    // An unsigned release gets an empty signature. A signed one covers the package bytes, with a
    // comment carrying the file name and version.
    std::string signature = signed_release
                                ? common::base64_encode(common::minisign::sign(
                                      keys, package, common::minisign::release_comment(1, name, version)))
                                : "";
    json release = {{"version", version},
                    {"notes", "Notes for " + version},
                    {"pub_date", "2025-01-02T03:04:05Z"},
                    {"platforms", {{"linux-x86_64", {{"file", name}, {"signature", signature}}}}}};
    write_file(dir / "release.json", release.dump());
  }

  // Each test gets its own data directory and key pair.
  TempDir data;
  common::minisign::KeyPair keys = common::minisign::generate_key_pair();
};

// With no releases the feed answers 204 with an empty body.
TEST_F(UpdateFeed, NothingPublishedIs204) {
  TestServer server({.data_dir = data.path()});
  auto r = server.client().get("/updater/latest");
  EXPECT_EQ(r.status, 204);
  EXPECT_TRUE(r.body.empty());
}

// 1.0.40 must beat 1.0.9, which is newer only as text, so versions are compared by number. The
// unsigned 1.1.0 is never offered. The pre-release 2.0.0-beta is served while it exists.
TEST_F(UpdateFeed, ServesTheNewestSignedReleaseAndItsPackage) {
  publish("1.0.31", "package one");
  publish("1.0.40", "package forty");
  publish("1.0.9", "package nine");
  publish("1.1.0", "unsigned", false);
  publish("2.0.0-beta", "pre-release");
  TestServer server({.data_dir = data.path()});
  auto client = server.client();

  auto feed = client.get("/updater/latest");
  ASSERT_EQ(feed.status, 200) << feed.body;
  json f = feed.json();
  EXPECT_EQ(f["version"], "2.0.0-beta");
  // Removing the release from disk changes the feed without restarting the server.
  fs::remove_all(data.path() / "releases" / "2.0.0-beta");
  f = client.get("/updater/latest").json();
  EXPECT_EQ(f["version"], "1.0.40");
  EXPECT_EQ(f["notes"], "Notes for 1.0.40");
  EXPECT_EQ(f["pub_date"], "2025-01-02T03:04:05Z");
  std::string url = f["platforms"]["linux-x86_64"]["url"];
  std::string prefix = "http://127.0.0.1:" + std::to_string(server.port());
  // The package URL is absolute and points at this server.
  ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;

  auto package = client.get(url.substr(prefix.size()));
  ASSERT_EQ(package.status, 200);
  EXPECT_EQ(package.body, "package forty");
  // 13 is the length of "package forty".
  EXPECT_EQ(package.header("Content-Length"), "13");
  // The signature in the feed is the package's minisign signature, which verifies with the public key.
  auto signature = util::base64_decode(f["platforms"]["linux-x86_64"]["signature"].get<std::string>());
  ASSERT_TRUE(signature);
  auto public_key = common::minisign::parse_public_key(common::minisign::public_key_file(keys));
  ASSERT_TRUE(public_key);
  const auto verified = common::minisign::verify(*public_key, package.body, *signature);
  ASSERT_TRUE(verified) << verified.error().message;
  EXPECT_EQ(common::minisign::comment_fields(*verified).at("version"), "1.0.40");
  EXPECT_FALSE(common::minisign::verify(*public_key, "tampered", *signature));

  // Only listed packages are served.
  write_file(data.path() / "releases" / "1.0.40" / "secret.txt", "not a package");
  // Only files named in a release.json can be downloaded: not other files, not release.json
  // itself, and not a path escaping through an encoded `..`.
  EXPECT_EQ(client.get("/updater/files/1.0.40/secret.txt").status, 404);
  EXPECT_EQ(client.get("/updater/files/1.0.40/release.json").status, 404);
  EXPECT_EQ(client.get("/updater/files/..%2F1.0.40/" + url.substr(url.rfind('/') + 1)).status, 404);
}

TEST(Telemetry, AnalyticsBatchesAreStoredWithOrWithoutAToken) {
  TestServer server;
  auto client = server.client();
  // Of the four events, one has a non-string name and one has string metadata. Those two are
  // rejected and the other two are stored.
  json batch = {
      {"events",
       {{{"event", "app_open"}, {"timestamp", "2025-01-01T00:00:00.000Z"}},
        {{"event", "auth_failed"}, {"metadata", {{"method", "email"}, {"reason", "x"}}}, {"timestamp", "t"}},
        {{"event", 42}},
        {{"event", "bad_metadata"}, {"metadata", "text"}}}}};
  auto anonymous = client.post_json("/analytics/event", batch, {{"X-Device-Id", "device-7"}});
  ASSERT_EQ(anonymous.status, 200) << anonymous.body;
  EXPECT_EQ(anonymous.json(), (json{{"accepted", 2}, {"rejected", 2}}));

  json guest = new_guest(client);
  auto signed_in = client.post_json("/analytics/event", {{"events", {{{"event", "guest_created"}}}}},
                                    bearer(guest["accessToken"]));
  EXPECT_EQ(signed_in.json()["accepted"], 1);
  // The content report's single-event form, and a stale token that just makes the event anonymous.
  auto single = client.post_json("/analytics/event",
                                 {{"event", "ai_content_reported"}, {"metadata", {{"messageId", "m1"}}}},
                                 bearer("expired.token.here"));
  EXPECT_EQ(single.json()["accepted"], 1);

  // Four rows: two anonymous ones from device-7, one tied to the guest, and one from the stale
  // token.
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM analytics_events"), 4);
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM analytics_events WHERE user_id IS NOT NULL"), 1);
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM analytics_events WHERE device_id = 'device-7'"), 2);

  json too_many = {{"events", json::array()}};
  // A batch of 201 events is refused as too large.
  for (int i = 0; i < 201; ++i) too_many["events"].push_back({{"event", "e"}});
  EXPECT_EQ(client.post_json("/analytics/event", too_many).status, 413);
  // A body with neither `events` nor `event` is 400, as is JSON that does not parse.
  EXPECT_EQ(client.post_json("/analytics/event", {{"something", "else"}}).status, 400);
  EXPECT_EQ(client.request("POST", "/analytics/event", {{"Content-Type", "application/json"}}, "[1,2").status,
            400);
}

// A guest session is enough. A second id from the same user is stored, and a missing or non-string
// id is 400.
TEST(Telemetry, InstanceIdNeedsASignedInUser) {
  TestServer server;
  auto client = server.client();
  json body = {{"appInstanceId", "fbc0ffee"}, {"platform", "macos"}};
  EXPECT_EQ(client.post_json("/analytics/firebase-instance-id", body).status, 401);
  json guest = new_guest(client);
  auto token = bearer(guest["accessToken"]);
  EXPECT_EQ(client.post_json("/analytics/firebase-instance-id", body, token).status, 200);
  body["appInstanceId"] = "fbc0ffee-2";
  EXPECT_EQ(client.post_json("/analytics/firebase-instance-id", body, token).status, 200);
  EXPECT_EQ(
      count_rows(server.data_dir(), "SELECT 1 FROM analytics_instances WHERE app_instance_id = 'fbc0ffee-2'"),
      1);
  EXPECT_EQ(client.post_json("/analytics/firebase-instance-id", {{"platform", "macos"}}, token).status, 400);
  EXPECT_EQ(
      client
          .post_json("/analytics/firebase-instance-id", {{"appInstanceId", 5}, {"platform", "macos"}}, token)
          .status,
      400);
}

TEST(Telemetry, AttributionIsClaimedOncePerUser) {
  TempDir dir;
  // The operator file maps a link token to the attribution fields a claim returns.
  write_file(dir.path() / "attribution-links.json",
             json{{"campaign-token-1",
                   {{"source", "newsletter"}, {"campaign", "spring"}, {"medium", "email"}, {"gclid", "g-1"}}}}
                 .dump());
  TestServer server({.data_dir = dir.path()});
  auto client = server.client();
  json fingerprint = {{"os", "macos"},        {"locale", "en-US"},      {"timezone", "Europe/Madrid"},
                      {"screen", "1512x982"}, {"appVersion", "1.0.30"}, {"distribution", "mac_dmg"}};
  json guest = new_guest(client);
  auto token = bearer(guest["accessToken"]);
  // A claim needs a signed-in user.
  EXPECT_EQ(client.post_json("/attribution/claim", {{"fingerprint", fingerprint}}).status, 401);

  auto first = client.post_json("/attribution/claim",
                                {{"token", "campaign-token-1"}, {"fingerprint", fingerprint}}, token);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.json()["acquisitionSource"], "newsletter");
  EXPECT_EQ(first.json()["acquisitionCampaign"], "spring");
  EXPECT_EQ(first.json()["acquisitionMedium"], "email");
  EXPECT_EQ(first.json()["gclid"], "g-1");
  // Fields absent from the link come back null.
  EXPECT_TRUE(first.json()["msclkid"].is_null());
  // A second claim, even with another token, answers the stored summary.
  auto second =
      client.post_json("/attribution/claim", {{"token", "other"}, {"fingerprint", fingerprint}}, token);
  // A second claim by the same user returns the stored summary, even with another token.
  EXPECT_EQ(second.json(), first.json());

  json other = new_guest(client);
  auto unknown =
      client.post_json("/attribution/claim", {{"token", "no-such-token"}}, bearer(other["accessToken"]));
  // An unknown token is answered, not refused: `attributed` is false and the fields are null. A
  // malformed token is 400.
  EXPECT_FALSE(unknown.json()["attributed"].get<bool>());
  EXPECT_TRUE(unknown.json()["acquisitionSource"].is_null());
  EXPECT_EQ(
      client.post_json("/attribution/claim", {{"token", "bad token!"}}, bearer(other["accessToken"])).status,
      400);
}

// In each group, `total` equals the number of services and `ok` equals the number of healthy ones.
// Paths carry no query string, and `error` is null exactly when the service is healthy.
TEST(Status, EveryGroupReportsItsServices) {
  TestServer server;
  auto client = server.client();
  for (std::string group : {"dashboard", "movers", "macro", "markets"}) {
    auto r = client.get("/status/" + group);
    ASSERT_EQ(r.status, 200) << group;
    json s = r.json();
    ASSERT_TRUE(s["services"].is_array());
    EXPECT_EQ(s["total"], s["services"].size());
    int healthy = 0;
    for (const auto& service : s["services"]) {
      EXPECT_TRUE(service["name"].is_string());
      EXPECT_EQ(service["path"].get<std::string>().find('?'), std::string::npos);
      EXPECT_TRUE(service["latencyMs"].is_number());
      if (service["ok"].get<bool>()) {
        ++healthy;
        EXPECT_TRUE(service["error"].is_null());
      } else {
        EXPECT_TRUE(service["error"].is_string());
      }
    }
    EXPECT_EQ(s["ok"], healthy) << group;
  }
  EXPECT_EQ(client.get("/status/unknown").status, 404);
}

}  // namespace
}  // namespace vexa::server::testing
