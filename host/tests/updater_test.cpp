#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <future>
#include <thread>

#include "plugins/store/store_plugin.hpp"
#include "plugins/updater/package.hpp"
#include "plugins/updater/release_feed.hpp"
#include "plugins/updater/updater_plugin.hpp"
#include "support/fake_host.hpp"
#include "support/http_fixture.hpp"
#include "vexa/common/base64.hpp"
#include "vexa/common/testing/update_vectors.hpp"

namespace vexa::host::plugins::updater {
namespace {

using testing::HttpFixture;

using common::base64_encode;
namespace minisign = common::minisign;
using namespace std::chrono_literals;

Version version(const std::string& text) {
  const auto parsed = Version::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(Version{});
}

// A gzip-compressed tar with the given entries.
std::string tar_gz(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string tar;
  for (const auto& [name, content] : entries) {
    char header[512] = {};
    std::snprintf(header, 100, "%s", name.c_str());
    std::snprintf(header + 100, 8, "%07o", 0755);
    std::snprintf(header + 124, 12, "%011lo", static_cast<unsigned long>(content.size()));
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 5);
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : std::string_view(header, 512)) sum += c;
    std::snprintf(header + 148, 8, "%06o", sum);
    tar.append(header, 512);
    tar.append(content);
    tar.append((512 - content.size() % 512) % 512, '\0');
  }
  tar.append(1024, '\0');
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, tar.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(tar.data());
  stream.avail_in = static_cast<uInt>(tar.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The shared version cases through the updater's choice of what to offer.
TEST(Version, SharedCasesDecideWhatIsOffered) {
  const auto& v = common::testing::update_vectors()["versions"];
  const auto& ascending = v["ascending"];
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      const Release offered{version(ascending[j]), "", "", "", ""};
      EXPECT_EQ(newer_release(offered, version(ascending[i])).has_value(), i < j)
          << "running " << ascending[i] << ", offered " << ascending[j];
    }
  }
  for (const auto& pair : v["equal"]) {
    EXPECT_FALSE(newer_release(Release{version(pair[1]), "", "", "", ""}, version(pair[0]))) << pair;
  }
  for (const auto& bad : v["invalid"]) {
    const Json feed = {{"version", bad},
                       {"platforms", {{"linux-x86_64", {{"url", "u"}, {"signature", "s"}}}}}};
    EXPECT_FALSE(parse_release(feed, "linux-x86_64").ok()) << bad;
  }
}

TEST(ReleaseFeed, OffersOnlyANewerReleaseForThisPlatform) {
  const Json feed = {
      {"version", "1.0.31"},
      {"notes", "Faster charts"},
      {"pub_date", "2026-12-01T00:00:00Z"},
      {"platforms", {{"linux-x86_64", {{"url", "http://127.0.0.1:3001/f"}, {"signature", "sig"}}}}}};
  const auto release = parse_release(feed, "linux-x86_64");
  ASSERT_TRUE(release.ok()) << release.error().message;
  EXPECT_EQ(release->version.text(), "1.0.31");
  EXPECT_EQ(release->notes, "Faster charts");
  EXPECT_TRUE(newer_release(*release, Version::parse("1.0.30").value()));
  EXPECT_FALSE(newer_release(*release, Version::parse("1.0.31").value()));
  EXPECT_FALSE(newer_release(*release, Version::parse("1.2.0").value()));

  EXPECT_FALSE(parse_release(feed, "linux-aarch64").ok());
  Json unsigned_feed = feed;
  unsigned_feed["platforms"]["linux-x86_64"].erase("signature");
  EXPECT_FALSE(parse_release(unsigned_feed, "linux-x86_64").ok());
  Json bad_version = feed;
  bad_version["version"] = "latest";
  EXPECT_FALSE(parse_release(bad_version, "linux-x86_64").ok());
  EXPECT_EQ(platform_target().rfind("linux-", 0), 0u);
}

// The shared signature cases through the check that decides whether a download may be installed.
TEST(PackageCheck, SharedSignatureCases) {
  const auto& v = common::testing::update_vectors()["minisign"];
  const auto key = minisign::parse_public_key(v["public_key"].get<std::string>());
  ASSERT_TRUE(key) << key.error().message;
  const auto& fields = v["comment_fields"];
  for (const auto& c : v["cases"]) {
    SCOPED_TRACE(c["name"].get<std::string>());
    const Release release{
        version(fields["version"]), "", "",
        "https://updates.vexa.example/updater/files/1.0.31/" + fields["file"].get<std::string>(),
        c["signature"].get<std::string>()};
    const Status checked =
        check_package(*key, release, version("1.0.30"), c.value("data", v["data"].get<std::string>()));
    if (c.contains("error")) {
      ASSERT_FALSE(checked.ok());
      EXPECT_NE(checked.error().message.find(c["error"].get<std::string>()), std::string::npos)
          << checked.error().message;
    } else {
      EXPECT_TRUE(checked.ok()) << checked.error().message;
    }
  }
}

// What the signed trusted comment must say before a verified package is installed.
TEST(PackageCheck, TheSignedVersionAndFileMustBeTheOffered) {
  const auto pair = minisign::generate_key_pair();
  const auto key = minisign::public_half(pair);
  const std::string package = "package bytes";
  const std::string url = "http://127.0.0.1:3001/updater/files/1.0.31/vexa-terminal%201.0.31.tar.gz";
  struct Case {
    const char* name;
    std::string comment;
    const char* offered;
    const char* running;
    const char* error;  // nullptr: installed
  };
  const Case cases[] = {
      {"as offered", minisign::release_comment(1, "vexa-terminal 1.0.31.tar.gz", "1.0.31"), "1.0.31",
       "1.0.30", nullptr},
      {"build metadata aside", minisign::release_comment(1, "vexa-terminal 1.0.31.tar.gz", "1.0.31+b7"),
       "1.0.31", "1.0.30", nullptr},
      {"an old build under a newer number",
       minisign::release_comment(1, "vexa-terminal 1.0.31.tar.gz", "1.0.29"), "1.0.31", "1.0.30",
       "for version 1.0.29, not 1.0.31"},
      {"an old build offered as old", minisign::release_comment(1, "vexa-terminal 1.0.31.tar.gz", "1.0.29"),
       "1.0.29", "1.0.30", "not newer than the running 1.0.30"},
      {"the running build again", minisign::release_comment(1, "vexa-terminal 1.0.31.tar.gz", "1.0.30"),
       "1.0.30", "1.0.30", "not newer"},
      {"another file", minisign::release_comment(1, "vexa-terminal-arm.tar.gz", "1.0.31"), "1.0.31", "1.0.30",
       "another file"},
      {"no version", "timestamp:1	file:vexa-terminal 1.0.31.tar.gz", "1.0.31", "1.0.30",
       "names no version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Release release{version(c.offered), "", "", url,
                          base64_encode(minisign::sign(pair, package, c.comment))};
    const Status checked = check_package(key, release, version(c.running), package);
    if (c.error == nullptr) {
      EXPECT_TRUE(checked.ok()) << checked.error().message;
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_NE(checked.error().message.find(c.error), std::string::npos) << checked.error().message;
    }
  }
}

TEST(Package, ExtractsOnlyTheProgram) {
  const std::string package = tar_gz({{"README", "hello"},
                                      {"./vexa-terminal",
                                       "\x7f"
                                       "ELF program"}});
  const auto program = extract_program(package, "vexa-terminal");
  ASSERT_TRUE(program.ok()) << program.error().message;
  EXPECT_EQ(*program,
            "\x7f"
            "ELF program");

  EXPECT_FALSE(
      extract_program(tar_gz({{"../vexa-terminal", "x"}, {"bin/vexa-terminal", "y"}}), "vexa-terminal").ok());
  EXPECT_FALSE(extract_program("plain bytes", "vexa-terminal").ok());
  EXPECT_FALSE(extract_program(package.substr(0, package.size() / 2), "vexa-terminal").ok());
}

// The whole updater against a feed and a package served over HTTP.
class UpdaterTest : public ::testing::Test {
 protected:
  UpdaterTest()
      : server([this](const testing::RawRequest& request, testing::Connection& connection) {
          if (request.target == "/updater/latest" && stall_feed) {
            while (!release_stall) std::this_thread::sleep_for(10ms);
          } else if (request.target == "/updater/latest") {
            connection.write(feed_status == 204 ? "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"
                                                : HttpFixture::response(feed_status, feed.dump()));
          } else if (request.target == "/files/pkg.tar.gz") {
            connection.write(HttpFixture::response(200, served_package));
          } else {
            connection.write(HttpFixture::response(404, ""));
          }
        }),
        origin(server.origin()),
        key_text(base64_encode(minisign::public_key_file(key))),
        host(dir.path(), deployment()) {
    host.executable_path = dir.path() / "vexa-terminal";
    testing::write_text(host.executable_path, "old program");
    ::chmod(host.executable_path.c_str(), 0755);
    plugin.attach(host.router(), host);
    EXPECT_TRUE(host.events().listen("main", kProgressEvent).ok());
  }
  ~UpdaterTest() override { release_stall = true; }
  config::Deployment deployment() {
    config::Deployment d = testing::FakeHost::test_deployment();
    d.backend_url = origin;
    d.updater_public_key = key_text;
    return d;
  }
  // Publishes as the release tool does; `signed_version` is what the signature's trusted comment names.
  void publish(const std::string& version, const std::string& program, bool tamper = false,
               std::string signed_version = "") {
    served_package = tar_gz({{"vexa-terminal", program}});
    const std::string signature = minisign::sign(
        key, served_package,
        minisign::release_comment(1, "pkg.tar.gz", signed_version.empty() ? version : signed_version));
    if (tamper) served_package = tar_gz({{"vexa-terminal", program + " with something added"}});
    feed = {{"version", version},
            {"notes", "notes"},
            {"pub_date", "2026-12-01T00:00:00Z"},
            {"platforms",
             {{platform_target(),
               {{"url", origin + "/files/pkg.tar.gz"}, {"signature", base64_encode(signature)}}}}}};
  }

  testing::TempDir dir;
  minisign::KeyPair key = minisign::generate_key_pair();
  int feed_status = 200;
  std::atomic<bool> stall_feed{false};
  std::atomic<bool> release_stall{false};
  Json feed;
  std::string served_package;
  HttpFixture server;
  std::string origin;
  std::string key_text;
  testing::FakeHost host;
  UpdaterPlugin plugin;
};

TEST_F(UpdaterTest, NothingNewerMeansNoOffer) {
  feed_status = 204;
  const auto none = host.call("plugin:updater|check");
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_TRUE(none.value.is_null());

  feed_status = 200;
  publish("1.0.30", "same version");
  EXPECT_TRUE(host.call("plugin:updater|check").value.is_null());
  publish("1.0.29", "older");
  EXPECT_TRUE(host.call("plugin:updater|check").value.is_null());

  feed_status = 500;
  const auto failed = host.call("plugin:updater|check");
  ASSERT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("500"), std::string::npos);
}

TEST_F(UpdaterTest, SignedReleaseIsDownloadedVerifiedAndInstalled) {
  publish("1.0.31", "new program");
  const auto offer = host.call("plugin:updater|check");
  ASSERT_TRUE(offer.ok) << offer.error;
  EXPECT_EQ(offer.value["version"], "1.0.31");
  EXPECT_EQ(offer.value["currentVersion"], "1.0.30");
  EXPECT_EQ(offer.value["body"], "notes");

  const auto installed = host.call("plugin:updater|download_and_install", {{"rid", offer.value["rid"]}});
  ASSERT_TRUE(installed.ok) << installed.error;
  EXPECT_EQ(testing::read_text(host.executable_path), "new program");
  struct stat info {};
  ::stat(host.executable_path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0755u);

  const auto events = host.emitted();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().second["event"], "Started");
  EXPECT_EQ(events.front().second["data"]["contentLength"], served_package.size());
  std::size_t received = 0;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].second["event"], "Progress");
    received += events[i].second["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(received, served_package.size());
  EXPECT_EQ(events.back().second["event"], "Finished");
}

TEST_F(UpdaterTest, TamperedPackageIsRefusedAndTheOldProgramStays) {
  publish("1.0.31", "new program", true);
  const auto offer = host.call("plugin:updater|check");
  ASSERT_TRUE(offer.ok) << offer.error;
  const auto installed = host.call("plugin:updater|download_and_install", {{"rid", offer.value["rid"]}});
  ASSERT_FALSE(installed.ok);
  EXPECT_NE(installed.error.find("signature"), std::string::npos) << installed.error;
  EXPECT_EQ(testing::read_text(host.executable_path), "old program");
  EXPECT_FALSE(host.call("plugin:updater|install", {{"rid", offer.value["rid"]}}).ok)
      << "nothing verified to install";
}

TEST_F(UpdaterTest, InstallFailureLeavesTheRunningProgramInPlace) {
  publish("1.0.31", "new program");
  const auto offer = host.call("plugin:updater|check");
  ASSERT_TRUE(host.call("plugin:updater|download", {{"rid", offer.value["rid"]}}).ok);
  host.executable_path = dir.path() / "gone" / "vexa-terminal";  // its folder vanished
  const auto installed = host.call("plugin:updater|install", {{"rid", offer.value["rid"]}});
  ASSERT_FALSE(installed.ok);
  EXPECT_NE(installed.error.find("installing the update failed"), std::string::npos);
  EXPECT_EQ(testing::read_text(dir.path() / "vexa-terminal"), "old program");
}

TEST_F(UpdaterTest, AnOldBuildSignedForAnOlderVersionIsRefusedUnderANewerNumber) {
  publish("1.0.31", "old program with known faults", false, "1.0.29");
  const auto offer = host.call("plugin:updater|check");
  ASSERT_TRUE(offer.ok) << offer.error;
  EXPECT_EQ(offer.value["version"], "1.0.31") << "the feed's claim";
  const auto installed = host.call("plugin:updater|download_and_install", {{"rid", offer.value["rid"]}});
  ASSERT_FALSE(installed.ok);
  EXPECT_NE(installed.error.find("signature is for version 1.0.29, not 1.0.31"), std::string::npos)
      << installed.error;
  EXPECT_EQ(testing::read_text(host.executable_path), "old program");
}

// Sends a command without waiting for it; the answer arrives in the future.
std::future<std::string> send(testing::FakeHost& host, const std::string& command, const Json& args = {}) {
  auto answer = std::make_shared<std::promise<std::string>>();
  host.router().dispatch(
      {"main", command, args.is_null() ? Json::object() : args},
      channel::Reply([answer](bool ok, std::string text) { answer->set_value(ok ? "ok: " + text : text); }));
  return answer->get_future();
}

TEST_F(UpdaterTest, AStalledFeedHoldsUpNeitherStoreSavesNorQuitting) {
  stall_feed = true;
  // More stalled checks than the shared pool has workers.
  std::vector<std::future<std::string>> checks;
  for (int i = 0; i < 6; ++i) checks.push_back(send(host, "plugin:updater|check"));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(checks.front().wait_for(0s), std::future_status::timeout) << "the feed is stalled";

  store::StorePlugin store;
  store.attach(host.router(), host);
  const auto rid =
      host.call("plugin:store|load", {{"path", "session.json"}, {"options", {{"autoSave", false}}}});
  ASSERT_TRUE(rid.ok) << rid.error;
  ASSERT_TRUE(host.call("plugin:store|set", {{"rid", rid.value}, {"key", "vexa:user"}, {"value", "ana"}}).ok);
  const auto saved = host.call("plugin:store|save", {{"rid", rid.value}});
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_NE(testing::read_text(dir.path() / "session.json").find("ana"), std::string::npos);

  // Quitting cancels the stalled transfer and every queued check; the feed never answered.
  host.run_shutdown_tasks();
  for (auto& check : checks) {
    ASSERT_EQ(check.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(check.get(), "Request cancelled");
  }
  EXPECT_EQ(send(host, "plugin:updater|check").get(), "the application is quitting");
}

TEST(UpdaterLimits, AStalledFeedEndsWithATimeOut) {
  std::atomic<bool> release{false};
  HttpFixture stalled([&release](const testing::RawRequest&, testing::Connection&) {
    while (!release) std::this_thread::sleep_for(10ms);
  });
  testing::TempDir dir;
  config::Deployment deployment = testing::FakeHost::test_deployment();
  const std::string origin = stalled.origin();
  deployment.backend_url = origin;
  testing::FakeHost host(dir.path(), deployment);
  UpdaterLimits limits = default_limits();
  limits.feed.total = 300ms;
  UpdaterPlugin plugin(limits);
  plugin.attach(host.router(), host);
  const auto check = host.call("plugin:updater|check");
  release = true;
  ASSERT_FALSE(check.ok);
  EXPECT_NE(check.error.find("error sending request for url (" + origin + "/updater/latest)"),
            std::string::npos)
      << check.error;
}

TEST(UpdaterKey, EnvironmentKeyOnlyInDevelopmentBuildsOrUnderAutomation) {
  config::Deployment deployment = testing::FakeHost::test_deployment();
  deployment.updater_public_key = "built-in";
  ::setenv("VEXA_UPDATER_PUBLIC_KEY", "from-env", 1);
  EXPECT_EQ(updater_public_key(deployment, false), "from-env");
  deployment.development_build = false;
  EXPECT_EQ(updater_public_key(deployment, false), "built-in");
  EXPECT_EQ(updater_public_key(deployment, true), "from-env");
  ::unsetenv("VEXA_UPDATER_PUBLIC_KEY");
  EXPECT_EQ(updater_public_key(deployment, true), "built-in");
}

}  // namespace
}  // namespace vexa::host::plugins::updater
