// Pure formats: versions, minisign keys and signatures, the app configuration answer, stream blocks,
// languages.
#include <gtest/gtest.h>

#include "appconfig/remote_config.hpp"
#include "http/stream.hpp"
#include "text/text.hpp"
#include "updates/minisign.hpp"
#include "util/crypto.hpp"
#include "util/version.hpp"

namespace vexa::server {
namespace {
using nlohmann::json;

TEST(Version, ParsesAndOrders) {
  auto v = [](const char* t) { return *util::Version::parse(t); };
  EXPECT_LT(v("1.0.9"), v("1.0.30"));
  EXPECT_LT(v("1.0.30"), v("1.1.0"));
  EXPECT_LT(v("2.0.0-beta"), v("2.0.0"));
  EXPECT_EQ(v("v1.2.3"), v("1.2.3"));
  EXPECT_EQ(v("1.2.3-rc1").text(), "1.2.3-rc1");
  for (auto bad : {"", "1", "1.2", "1.2.3.4", "1.x.3", "1.2.3-", "01.2.3a"}) {
    EXPECT_FALSE(util::Version::parse(bad)) << bad;
  }
}

class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { util::crypto_init(); }
  updates::KeyPair keys = updates::generate_key_pair();
};

TEST_F(Minisign, SignaturesVerifyOnlyForTheSameDataAndKey) {
  std::string signature = updates::sign(keys, "package bytes", "timestamp:1\tfile:p.tar.gz");
  auto public_key = updates::parse_public_key_file(updates::public_key_file(keys));
  ASSERT_TRUE(public_key);
  EXPECT_TRUE(updates::verify(*public_key, "package bytes", signature));
  EXPECT_FALSE(updates::verify(*public_key, "package bytez", signature));
  auto other = updates::parse_public_key_file(updates::public_key_file(updates::generate_key_pair()));
  EXPECT_FALSE(updates::verify(*other, "package bytes", signature));
  std::string altered_comment = signature;
  altered_comment.replace(altered_comment.find("file:p"), 6, "file:q");
  EXPECT_FALSE(updates::verify(*public_key, "package bytes", altered_comment));
}

TEST_F(Minisign, KeyFilesRoundTripInTheirPublishedLayout) {
  std::string pub = updates::public_key_file(keys);
  EXPECT_EQ(
      pub.rfind("untrusted comment: minisign public key " + updates::key_id_text(keys.key_id) + "\n", 0), 0u);
  // The desktop build setting is the Base64 of this file: 152 characters.
  EXPECT_EQ(util::base64_encode(pub).size(), 152u);
  auto secret = updates::parse_secret_key_file(updates::secret_key_file(keys));
  ASSERT_TRUE(secret);
  EXPECT_EQ(secret->secret_key, keys.secret_key);
  EXPECT_EQ(secret->key_id, keys.key_id);
  std::string damaged = updates::secret_key_file(keys);
  damaged[damaged.size() - 10] = damaged[damaged.size() - 10] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(updates::parse_secret_key_file(damaged));
}

TEST(RemoteConfig, VersionStatusAndLocalisedRecords) {
  json settings = {{"latestVersion", "1.0.32"},
                   {"minimumVersion", "1.0.31"},
                   {"forceUpdate", {{"title", {{"en", "Update"}, {"es", "Actualiza"}}}, {"secret", 1}}},
                   {"announcement", {{"id", "a"}, {"title", "Hi"}, {"platforms", {"windows"}}}}};
  struct Case {
    std::string version;
    std::string platform;
    text::Lang lang;
    std::string status;
    bool force;
    bool announcement;
  };
  std::vector<Case> cases = {
      {"1.0.30", "windows", text::Lang::es, "update_required", true, true},
      {"1.0.31", "windows", text::Lang::en, "update_available", false, true},
      {"1.0.32", "macos", text::Lang::en, "ok", false, false},
      {"0.0.0", "macos", text::Lang::en, "update_required", true, false},
      {"garbage", "windows", text::Lang::en, "ok", false, true},
  };
  for (const auto& c : cases) {
    json a = appconfig::answer(settings, {c.platform, c.version, c.lang});
    EXPECT_EQ(a["versionStatus"], c.status) << c.version;
    EXPECT_EQ(a["forceUpdate"].is_object(), c.force) << c.version;
    EXPECT_EQ(a["announcement"].is_object(), c.announcement) << c.version << " " << c.platform;
    if (c.force) {
      EXPECT_EQ(a["forceUpdate"]["title"], c.lang == text::Lang::es ? "Actualiza" : "Update");
      EXPECT_FALSE(a["forceUpdate"].contains("secret"));
    }
    if (c.announcement) {
      EXPECT_FALSE(a["announcement"].contains("platforms"));
    }
  }
  EXPECT_FALSE(appconfig::settings_problem(settings).size());
  EXPECT_TRUE(appconfig::settings_problem(json{{"latestVersion", "soon"}}).size());
  EXPECT_TRUE(appconfig::settings_problem(json{{"announcement", {{"title", "no id"}}}}).size());
  EXPECT_TRUE(appconfig::settings_problem(json::array()).size());
}

TEST(EventBlock, OneDataLineAndAnEmptyLine) {
  EXPECT_EQ(http::event_block("{\"a\":1}"), "data: {\"a\":1}\n\n");
  EXPECT_EQ(http::event_block("[DONE]"), "data: [DONE]\n\n");
  EXPECT_EQ(http::event_block("two\nlines\r\n"), "data: two lines  \n\n");
}

TEST(Language, AcceptLanguagePicksSpanishOnlyWhenPreferred) {
  using text::Lang;
  EXPECT_EQ(text::from_accept_language("es-ES,es;q=0.9,en;q=0.8"), Lang::es);
  EXPECT_EQ(text::from_accept_language("en-US,en;q=0.9,es;q=0.8"), Lang::en);
  EXPECT_EQ(text::from_accept_language("fr-FR,es;q=0.5"), Lang::es);
  EXPECT_EQ(text::from_accept_language("fr-FR"), Lang::en);
  EXPECT_EQ(text::from_accept_language(""), Lang::en);
  EXPECT_EQ(text::from_locale("es"), Lang::es);
  EXPECT_EQ(text::from_locale("en"), Lang::en);
}

}  // namespace
}  // namespace vexa::server
