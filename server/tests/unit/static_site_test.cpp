/*
 * Tests the static web front end on a temporary tree. resolve() maps a request path to a file
 * under root, to index.html for app routes, to not_found, or to forbidden. StaticSite::handle adds
 * content type and cache headers and refuses methods other than GET. The policy helpers hash
 * inline scripts into a content security policy. SetUp places a secret file beside root and a
 * symlink to it inside root, so escapes through "..", encoded separators, NUL bytes and links can
 * all be checked.
 */
#include "web/static_site.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"
#include "web/csp.hpp"

namespace vexa::server::web {
namespace {
namespace fs = std::filesystem;

// The ofstream is a temporary, so it closes and flushes at the end of the statement, before any
// test reads the file.
void write(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << content;
}

class StaticSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // root is canonical, so expected paths built from it can be compared with the paths resolve
    // returns.
    root = fs::canonical(dir.path()) / "web";
    write(root / "index.html", "<html>app</html>");
    write(root / "assets" / "index-abc.js", "console.log(1)");
    write(root / "docs" / "index.html", "docs");
    // secret.txt sits next to root, not under it; leak.txt inside root links out to it.
    write(dir.path() / "secret.txt", "secret");
    fs::create_symlink(dir.path() / "secret.txt", root / "leak.txt");
  }
  testing::TempDir dir;
  fs::path root;
};

TEST_F(StaticSiteTest, ResolvesFilesAppRoutesAndRefusals) {
  using Kind = Resolution::Kind;
  struct Case {
    std::string path;
    Kind kind;
    std::string file;  // relative to root
  };
  // "/docs" names a directory and gets its index.html, "/watchlists/main" is treated as an app
  // route and gets the root index.html, and "/missing.js" is not_found. Encoded dots, slashes, a
  // backslash (%5c), a NUL byte (%00), a malformed escape and the link out of root all give
  // forbidden.
  std::vector<Case> cases = {
      {"/", Kind::file, "index.html"},
      {"/assets/index-abc.js", Kind::file, "assets/index-abc.js"},
      {"/assets/index%2Dabc.js", Kind::file, "assets/index-abc.js"},
      {"/docs", Kind::file, "docs/index.html"},
      {"/watchlists/main", Kind::fallback, "index.html"},
      {"/missing.js", Kind::not_found, ""},
      {"/../secret.txt", Kind::forbidden, ""},
      {"/assets/../../secret.txt", Kind::forbidden, ""},
      {"/%2e%2e/secret.txt", Kind::forbidden, ""},
      {"/assets%2f..%2f..%2fsecret.txt", Kind::forbidden, ""},
      {"/..%5csecret.txt", Kind::forbidden, ""},
      {"/index.html%00.js", Kind::forbidden, ""},
      {"/leak.txt", Kind::forbidden, ""},
      {"/%zz", Kind::forbidden, ""},
  };
  for (const auto& c : cases) {
    Resolution r = resolve(root, c.path);
    EXPECT_EQ(r.kind, c.kind) << c.path;
    // Only cases that name a file check r.file; refusals carry no expected path.
    if (!c.file.empty()) {
      EXPECT_EQ(r.file, root / c.file) << c.path;
    }
  }
}

TEST_F(StaticSiteTest, AnswersWithTypeAndCachingRules) {
  StaticSite site(root);
  http::Request get;
  get.method = "GET";
  // The query string does not affect which file is served, and a hashed asset gets a Cache-Control
  // value containing "immutable".
  get.set_target("/assets/index-abc.js?v=1");
  auto js = site.handle(get);
  EXPECT_EQ(js.status, 200);
  EXPECT_EQ(js.body, "console.log(1)");
  EXPECT_EQ(js.headers.get("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_NE(std::string(js.headers.get("Cache-Control").value_or("")).find("immutable"), std::string::npos);

  // An app route gets index.html with "no-cache", so the browser revalidates the entry page before
  // reusing it.
  get.set_target("/portfolio");
  auto app = site.handle(get);
  EXPECT_EQ(app.status, 200);
  EXPECT_EQ(app.body, "<html>app</html>");
  EXPECT_EQ(app.headers.get("Cache-Control"), "no-cache");

  http::Request post;
  post.method = "POST";
  post.set_target("/");
  // POST on a known path is refused with 405 rather than served.
  EXPECT_EQ(site.handle(post).status, 405);
}

TEST(WebPolicy, InlineScriptsAreHashedAndNothingElseIsAllowed) {
  std::string html =
      "<html><head><SCRIPT>window.a=1</SCRIPT><script type=\"module\" src=\"/assets/x.js\"></script>"
      "<script data-src=\"no\">b()</script></head></html>";
  // Exactly two hashes: the tag match ignores case, the script with src is skipped, and data-src
  // does not count as src.
  auto hashes = inline_script_hashes(html);
  ASSERT_EQ(hashes.size(), 2u);
  // echo -n 'window.a=1' | openssl dgst -sha256 -binary | base64
  EXPECT_EQ(hashes[0], "'sha256-WpNQcWxgTJamkluTtRGYllok20MyGquJpWh9YXWGA4E='");
  // The first argument lists the origins that are added to connect-src after 'self'.
  std::string policy = content_security_policy({"http://127.0.0.1:3001"}, html);
  // The hashes follow 'self' in script-src in the order their scripts appear in the HTML.
  EXPECT_NE(policy.find("script-src 'self' " + hashes[0] + " " + hashes[1] + ";"), std::string::npos) << policy;
  EXPECT_NE(policy.find("connect-src 'self' http://127.0.0.1:3001;"), std::string::npos);
  for (std::string part : {"frame-ancestors 'none'", "base-uri 'none'", "form-action 'none'", "object-src 'none'"})
    EXPECT_NE(policy.find(part), std::string::npos) << part;
  // The policy never grants unsafe-eval.
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

}  // namespace
}  // namespace vexa::server::web
