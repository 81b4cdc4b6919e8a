/*
 * Checks the asset table generated from the fixture bundle. embedded_files() yields compressed
 * entries with their recorded sizes, and FileTable finds them by absolute path and decompresses
 * them on load. request_path turns a page URI into a table key. The tests cover byte-exact round
 * trips, MIME types, exact-match lookups, damaged streams, inline-script hashes and URI mapping.
 */
#include "assets/file_table.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "assets/embedded.hpp"

namespace vexa::host::assets {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads raw bytes so the comparison with the decompressed body is byte for byte.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generated table holds every file of the bundle, byte for byte, under its absolute path.
TEST(FileTable, EveryBundleFileRoundTripsUnderItsAbsolutePath) {
  const FileTable table(embedded_files());
  std::size_t count = 0;
  // VEXA_FIXTURE_BUNDLE names the fixture directory. Each file's path relative to it, in generic
  // form with a leading slash, is its key: assets/app.js becomes /assets/app.js.
  for (const auto& entry : fs::recursive_directory_iterator(VEXA_FIXTURE_BUNDLE)) {
    if (!entry.is_regular_file()) continue;
    ++count;
    std::string key = "/";
    key += fs::relative(entry.path(), VEXA_FIXTURE_BUNDLE).generic_string();
    SCOPED_TRACE(key);
    ASSERT_TRUE(table.contains(key));
    const auto asset = table.load(key);
    ASSERT_TRUE(asset.ok()) << asset.error().message;
    EXPECT_EQ(asset->body, read(entry.path()));
  }
  // Equal counts mean the table holds nothing beyond the bundle. The lower bound keeps an empty
  // fixture from passing.
  EXPECT_EQ(table.size(), count);
  EXPECT_GT(count, 5u);
}

TEST(FileTable, FilesAreStoredCompressed) {
  bool saw_smaller = false;
  for (const auto& file : embedded_files()) {
    // This is plain assignment, so the result is whether the icon entry shrinks below a quarter of
    // its original size.
    if (file.path == "/icon.png") saw_smaller = file.compressed.size() < file.size / 4;
  }
  EXPECT_TRUE(saw_smaller) << "the repetitive icon fixture should shrink under Brotli";
}

TEST(FileTable, AnswersTypeAndHtmlFlag) {
  const FileTable table(embedded_files());
  struct Case {
    const char* path;
    const char* mime;
    bool html;
  };
  // Only index.html is flagged as HTML. The uppercase .WASM extension still maps to wasm, a name
  // without an extension falls back to octet-stream, and an empty file must still load.
  for (const Case& c : {Case{"/index.html", "text/html; charset=utf-8", true},
                        Case{"/assets/app.js", "text/javascript; charset=utf-8", false},
                        Case{"/assets/style.css", "text/css; charset=utf-8", false},
                        Case{"/assets/nested/data.json", "application/json", false},
                        Case{"/logo.svg", "image/svg+xml", false}, Case{"/icon.png", "image/png", false},
                        Case{"/assets/blob.WASM", "application/wasm", false},
                        Case{"/LICENSE", "application/octet-stream", false},
                        Case{"/assets/empty.txt", "text/plain; charset=utf-8", false}}) {
    SCOPED_TRACE(c.path);
    const auto asset = table.load(c.path);
    ASSERT_TRUE(asset.ok()) << asset.error().message;
    EXPECT_EQ(asset->mime_type, c.mime);
    EXPECT_EQ(asset->is_html, c.html);
  }
}

TEST(FileTable, UnknownPathsAreNotFound) {
  const FileTable table(embedded_files());
  // Lookups are exact: no directory or trailing-slash keys, no key without its leading slash, no
  // case folding and no dot-segment resolution.
  for (const char* path :
       {"/missing.js", "/assets", "/assets/", "index.html", "/INDEX.HTML", "/assets/../index.html", ""}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(table.contains(path));
    EXPECT_FALSE(table.load(path).ok());
  }
}

TEST(FileTable, DamagedStreamIsAnErrorNotGarbage) {
  const std::string junk = "this is not brotli at all";
  // The fields are path, compressed stream and recorded size. Junk is not a valid stream, so load
  // must report damage instead of returning bytes.
  const EmbeddedFile files[] = {{"/bad.js", junk, 100}};
  const FileTable table(files);
  const auto asset = table.load("/bad.js");
  ASSERT_FALSE(asset.ok());
  EXPECT_NE(asset.error().message.find("damaged"), std::string::npos);

  // A valid stream whose length disagrees with the recorded size is damaged too.
  const EmbeddedFile& real = embedded_files()[0];
  const EmbeddedFile wrong_size[] = {{real.path, real.compressed, real.size + 1}};
  EXPECT_FALSE(FileTable(wrong_size).load(real.path).ok());
}

TEST(FileTable, InlineScriptsOfHtmlAreHashedForThePolicy) {
  // sodium_init returns 0 on first initialisation and 1 when already done, so only a negative
  // value is a failure.
  ASSERT_GE(sodium_init(), 0);
  const std::string script = "window.__fixtureInline = 1;";
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script.data()), script.size());
  // The encoded length counts the terminating NUL, so b64 can be appended as a C string. The
  // original variant keeps standard alphabet and padding.
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);

  const auto hashes = inline_script_hashes();
  ASSERT_EQ(hashes.size(), 1u) << "only the inline script, not the one loaded by src";
  std::string expected = "'sha256-";
  expected.append(b64).append("'");
  EXPECT_EQ(hashes[0], expected);
}

TEST(RequestPath, MapsUrisOfTheOwnOriginToTableKeys) {
  struct Case {
    const char* uri;
    std::optional<std::string> key;
  };
  // An empty path or lone slash maps to /index.html, and query and fragment are dropped. Escapes
  // are decoded, and scheme and host match in any case. Another host, a port, user info, another
  // scheme, a malformed escape or an escape decoding to NUL gives no key.
  const Case cases[] = {
      {"vexa-app://app/index.html", "/index.html"},
      {"vexa-app://app/", "/index.html"},
      {"vexa-app://app", "/index.html"},
      {"vexa-app://app/assets/app.js?v=2#top", "/assets/app.js"},
      {"vexa-app://app/a%20b.txt", "/a b.txt"},
      {"VEXA-APP://APP/index.html", "/index.html"},
      {"vexa-app://other/index.html", std::nullopt},
      {"vexa-app://app:8080/index.html", std::nullopt},
      {"vexa-app://user@app/index.html", std::nullopt},
      {"http://app/index.html", std::nullopt},
      {"vexa-app://app/%zz", std::nullopt},
      {"vexa-app://app/%00", std::nullopt},
      {"not a url", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(request_path(c.uri, "vexa-app://app"), c.key);
  }
}

}  // namespace
}  // namespace vexa::host::assets
