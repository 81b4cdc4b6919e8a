// Pure formats: versions, minisign keys and signatures, the app configuration answer, stream blocks,
// languages.
#include <gtest/gtest.h>

#include <fstream>

#include "appconfig/remote_config.hpp"
#include "http/stream.hpp"
#include "support/temp_dir.hpp"
#include "text/text.hpp"
#include "updates/releases.hpp"
#include "vexa/common/minisign.hpp"
#include "vexa/common/testing/update_vectors.hpp"

namespace vexa::server {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempDir;

// Creates the parent folders first. The temporary ofstream is flushed and closed at the end of the
// statement, so the file is complete before the next line runs.
void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

// The shared version cases through the server's own uses: the app configuration's version status and the
// choice of the newest published release.
TEST(Version, SharedCasesDecideVersionStatusAndNewestRelease) {
  // The shared vectors are JSON. versions holds an ascending list, equal pairs and invalid
  // strings; minisign holds a key, data and signature cases.
  const auto& v = common::testing::update_vectors()["versions"];
  const auto& ascending = v["ascending"];
  // Runs the app configuration answer with only latestVersion set and reads back versionStatus for
  // the given running version.
  auto status = [](const std::string& running, const std::string& latest) {
    return appconfig::answer(json{{"latestVersion", latest}},
                             {"windows", running, text::Lang::en})["versionStatus"];
  };
  // Each adjacent pair is tried both ways: running the older against the newer gives
  // update_available, and the reverse gives ok.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_EQ(status(ascending[i], ascending[i + 1]), "update_available")
        << ascending[i] << " < " << ascending[i + 1];
    EXPECT_EQ(status(ascending[i + 1], ascending[i]), "ok") << ascending[i + 1] << " > " << ascending[i];
  }
  for (const auto& pair : v["equal"]) EXPECT_EQ(status(pair[0], pair[1]), "ok") << pair;
  for (const auto& bad : v["invalid"]) {
    // An invalid version given as latestVersion makes settings_problem return a non-empty
    // description.
    EXPECT_TRUE(appconfig::settings_problem(json{{"latestVersion", bad}}).size()) << bad;
  }

  // Published in a scrambled order, the feed offers the greatest version, then the next once it is removed.
  TempDir dir;
  const fs::path folder = dir.path() / "releases";
  std::vector<std::string> published;
  for (std::size_t i = 0; i < ascending.size(); ++i)
    published.push_back(ascending[(i * 7) % ascending.size()]);
  for (const auto& version : published) {
    // Each release folder is named by its version and holds a package and a release.json that
    // names it for one platform.
    write_file(folder / version / "p.tar.gz", "package");
    write_file(folder / version / "release.json",
               json{{"version", version},
                    {"platforms", {{"linux-x86_64", {{"file", "p.tar.gz"}, {"signature", "s"}}}}}}
                   .dump());
  }
  updates::Releases releases(folder);
  // Counts down from the greatest version, deleting its folder after each call. This checks that
  // latest_feed reads the folder as it is at that moment, not as it was when Releases was built.
  for (std::size_t i = ascending.size(); i-- > 0;) {
    const auto feed = releases.latest_feed("http://127.0.0.1");
    ASSERT_TRUE(feed);
    EXPECT_EQ((*feed)["version"], ascending[i]);
    fs::remove_all(folder / ascending[i].get<std::string>());
  }
  EXPECT_FALSE(releases.latest_feed("http://127.0.0.1"));
}

// The shared signature cases through the verification the release tool's "verify" runs.
TEST(Minisign, SharedSignaturesVerifyOrFailForTheirReason) {
  const auto& v = common::testing::update_vectors()["minisign"];
  const auto key = common::minisign::parse_public_key(v["public_key"].get<std::string>());
  ASSERT_TRUE(key) << key.error().message;
  for (const auto& c : v["cases"]) {
    SCOPED_TRACE(c["name"].get<std::string>());
    // A case may carry its own data; otherwise the shared data is signed. verify succeeds exactly
    // when the case has no error key, and then yields the trusted comment.
    const auto verified = common::minisign::verify(*key, c.value("data", v["data"].get<std::string>()),
                                                   c["signature"].get<std::string>());
    ASSERT_EQ(verified.ok(), !c.contains("error"));
    if (verified) {
      EXPECT_EQ(*verified, c["trusted_comment"].get<std::string>());
    }
  }
}

// With minimum 1.0.31 and latest 1.0.32: below the minimum is update_required with forceUpdate,
// between the two is update_available, and at latest is ok. An unreadable running version is also
// ok. forceUpdate's title is picked for the language and its other keys are dropped. The
// announcement only reaches listed platforms and loses its platforms list.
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
  // Settings must be an object, so an array is reported as a problem.
  EXPECT_TRUE(appconfig::settings_problem(json::array()).size());
}

TEST(EventBlock, OneDataLineAndAnEmptyLine) {
  EXPECT_EQ(http::event_block("{\"a\":1}"), "data: {\"a\":1}\n\n");
  EXPECT_EQ(http::event_block("[DONE]"), "data: [DONE]\n\n");
  // Carriage returns and line feeds each become a space, which keeps the payload on one data line;
  // the trailing CR LF here gives two spaces.
  EXPECT_EQ(http::event_block("two\nlines\r\n"), "data: two lines  \n\n");
}

// The higher-ranked of English and Spanish decides and other languages are passed over. With
// neither present, the answer is English.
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
