#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>

#include "common/base64.hpp"
#include "plugins/updater/minisign.hpp"
#include "plugins/updater/package.hpp"
#include "plugins/updater/release_feed.hpp"
#include "plugins/updater/updater_plugin.hpp"
#include "plugins/updater/version.hpp"
#include "support/fake_host.hpp"
#include "support/http_fixture.hpp"

namespace vexa::host::plugins::updater {
namespace {

using testing::HttpFixture;

// A release key and minisign files made here, the way the release tool makes them.
struct TestKey {
  TestKey() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key, secret_key);
    randombytes_buf(key_id, sizeof key_id);
  }
  std::string public_file() const {
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(key_id), 8);
    raw.append(reinterpret_cast<const char*>(public_key), 32);
    return "untrusted comment: minisign public key\n" + base64_encode(raw) + "\n";
  }
  std::string sign(std::string_view data, bool prehash = true,
                   std::string comment = "timestamp:1\tfile:x") const {
    std::string message(data);
    if (prehash) {
      unsigned char digest[64];
      crypto_generichash(digest, 64, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         nullptr, 0);
      message.assign(reinterpret_cast<const char*>(digest), 64);
    }
    unsigned char signature[64];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secret_key);
    std::string raw = prehash ? "ED" : "Ed";
    raw.append(reinterpret_cast<const char*>(key_id), 8);
    raw.append(reinterpret_cast<const char*>(signature), 64);
    std::string global_message(reinterpret_cast<const char*>(signature), 64);
    global_message += comment;
    unsigned char global[64];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_message.data()),
                         global_message.size(), secret_key);
    return "untrusted comment: signature\n" + base64_encode(raw) + "\ntrusted comment: " + comment + "\n" +
           base64_encode(std::string(reinterpret_cast<const char*>(global), 64)) + "\n";
  }
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  unsigned char key_id[8];
};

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

TEST(Version, ComparesBySemanticPrecedence) {
  const auto v = [](const char* text) { return Version::parse(text).value(); };
  EXPECT_LT(v("1.0.30"), v("1.0.31"));
  EXPECT_LT(v("1.0.30"), v("1.1.0"));
  EXPECT_LT(v("1.9.99"), v("2.0.0"));
  EXPECT_LT(v("1.0.9"), v("1.0.10")) << "numbers, not text";
  EXPECT_LT(v("1.1.0-beta.2"), v("1.1.0"));
  EXPECT_LT(v("1.1.0-alpha"), v("1.1.0-beta"));
  EXPECT_LT(v("1.1.0-beta.2"), v("1.1.0-beta.10"));
  EXPECT_LT(v("1.1.0-1"), v("1.1.0-alpha"));
  EXPECT_EQ(v("v1.0.30"), v("1.0.30+build.5"));
  EXPECT_EQ(v("1.1.0-rc.1").text(), "1.1.0-rc.1");
  for (const char* bad : {"", "1.0", "1.0.0.0", "01.0.0", "1.x.0", "1.0.0-", "1.0.0-a..b", "one"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Version::parse(bad));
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

TEST(Minisign, VerifiesTheDataTheKeyAndTheTrustedComment) {
  TestKey key;
  const auto parsed = parse_public_key(base64_encode(key.public_file()));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_TRUE(parse_public_key(key.public_file()).ok());

  const std::string data = "the new program";
  EXPECT_TRUE(verify_signature(*parsed, data, base64_encode(key.sign(data))).ok());
  EXPECT_TRUE(verify_signature(*parsed, data, key.sign(data)).ok()) << "the file text itself";
  EXPECT_TRUE(verify_signature(*parsed, data, key.sign(data, false)).ok()) << "legacy, not prehashed";

  EXPECT_FALSE(verify_signature(*parsed, "the new programX", key.sign(data)).ok());
  TestKey other;
  EXPECT_FALSE(verify_signature(*parsed, data, other.sign(data)).ok()) << "another key";
  std::memcpy(other.key_id, key.key_id, 8);
  EXPECT_FALSE(verify_signature(*parsed, data, other.sign(data)).ok()) << "another key with our key id";

  std::string altered = key.sign(data);
  altered.replace(altered.find("timestamp:1"), 11, "timestamp:2");
  const auto comment = verify_signature(*parsed, data, altered);
  ASSERT_FALSE(comment.ok());
  EXPECT_NE(comment.error().message.find("trusted comment"), std::string::npos);

  EXPECT_FALSE(verify_signature(*parsed, data, "not a signature").ok());
  EXPECT_FALSE(parse_public_key("RWQ=").ok());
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
          if (request.target == "/updater/latest") {
            connection.write(feed_status == 204 ? "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"
                                                : HttpFixture::response(feed_status, feed.dump()));
          } else if (request.target == "/files/pkg.tar.gz") {
            connection.write(HttpFixture::response(200, served_package));
          } else {
            connection.write(HttpFixture::response(404, ""));
          }
        }),
        origin(server.origin()),
        key_text(base64_encode(key.public_file())),
        host(dir.path(), deployment()) {
    host.executable_path = dir.path() / "vexa-terminal";
    testing::write_text(host.executable_path, "old program");
    ::chmod(host.executable_path.c_str(), 0755);
    plugin.attach(host.router(), host);
    EXPECT_TRUE(host.events().listen("main", kProgressEvent).ok());
  }
  config::Deployment deployment() {
    config::Deployment d = testing::FakeHost::test_deployment();
    d.backend_url = origin;
    d.updater_public_key = key_text;
    return d;
  }
  void publish(const std::string& version, const std::string& program, bool tamper = false) {
    served_package = tar_gz({{"vexa-terminal", program}});
    const std::string signature = key.sign(served_package);
    if (tamper) served_package = tar_gz({{"vexa-terminal", program + " with something added"}});
    feed = {{"version", version},
            {"notes", "notes"},
            {"pub_date", "2026-12-01T00:00:00Z"},
            {"platforms",
             {{platform_target(),
               {{"url", origin + "/files/pkg.tar.gz"}, {"signature", base64_encode(signature)}}}}}};
  }

  testing::TempDir dir;
  TestKey key;
  int feed_status = 200;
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

TEST(UpdaterKey, EnvironmentKeyOnlyInDevelopmentBuilds) {
  config::Deployment deployment = testing::FakeHost::test_deployment();
  deployment.updater_public_key = "built-in";
  ::setenv("VEXA_UPDATER_PUBLIC_KEY", "from-env", 1);
  EXPECT_EQ(updater_public_key(deployment), "from-env");
  deployment.development_build = false;
  EXPECT_EQ(updater_public_key(deployment), "built-in");
  ::unsetenv("VEXA_UPDATER_PUBLIC_KEY");
}

}  // namespace
}  // namespace vexa::host::plugins::updater
