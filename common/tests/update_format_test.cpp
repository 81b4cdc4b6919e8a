// The update format on its own: the shared cases, and what only the release side does (keys, signing).
#include <gtest/gtest.h>

#include "vexa/common/base64.hpp"
#include "vexa/common/minisign.hpp"
#include "vexa/common/testing/update_vectors.hpp"
#include "vexa/common/version.hpp"

namespace vexa::common {
namespace {

using testing::update_vectors;

// A parse failure is recorded, but a zero Version is returned so the loops go on and report every
// bad case.
Version version(const std::string& text) {
  const auto parsed = Version::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(Version{});
}

TEST(Version, SharedCasesOrderParseAndPrint) {
  const auto& v = update_vectors()["versions"];
  const auto& ascending = v["ascending"];
  // Every ordered pair is compared, so the "ascending" list must be strictly increasing and hold
  // no two equal versions.
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      const auto a = version(ascending[i]);
      const auto b = version(ascending[j]);
      EXPECT_EQ(a < b, i < j) << ascending[i] << " vs " << ascending[j];
      EXPECT_EQ(a == b, i == j) << ascending[i] << " vs " << ascending[j];
    }
  }
  // "equal" pairs differ only in ways ordering ignores, such as build metadata.
  for (const auto& pair : v["equal"]) EXPECT_EQ(version(pair[0]), version(pair[1])) << pair;
  for (const auto& pair : v["text"]) EXPECT_EQ(version(pair[0]).text(), pair[1].get<std::string>());
  for (const auto& bad : v["invalid"]) EXPECT_FALSE(Version::parse(bad.get<std::string>())) << bad;
}

TEST(Base64, SharedCases) {
  const auto& v = update_vectors()["base64"];
  // "pairs" must round-trip both ways, while "lenient" inputs are only decoded, as with text that
  // has white space at its ends.
  for (const auto& pair : v["pairs"]) {
    EXPECT_EQ(base64_encode(pair[0].get<std::string>()), pair[1].get<std::string>());
    EXPECT_EQ(base64_decode(pair[1].get<std::string>()), pair[0].get<std::string>());
  }
  for (const auto& pair : v["lenient"]) EXPECT_EQ(base64_decode(pair[0].get<std::string>()), pair[1]);
  for (const auto& bad : v["invalid"]) EXPECT_FALSE(base64_decode(bad.get<std::string>())) << bad;
}

TEST(Base64, UrlFormIsUnpaddedWithItsOwnAlphabet) {
  const std::pair<std::string, std::string> pairs[] = {
      {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"\xfb\xff\xbf", "-_-_"}, {"\xfb\xef", "--8"}};
  for (const auto& [bytes, text] : pairs) {
    EXPECT_EQ(base64url_encode(bytes), text);
    EXPECT_EQ(base64url_decode(text), bytes) << text;
  }
  // The standard alphabet, padding and white space are not part of the URL form.
  for (const char* bad : {"+/+/", "Zg==", "Zm8=", " Zm9v", "Zm9v\n", "Z"}) EXPECT_FALSE(base64url_decode(bad)) << bad;
}

TEST(Minisign, SharedSignaturesVerifyOrFailForTheirReason) {
  const auto& v = update_vectors()["minisign"];
  const auto key = minisign::parse_public_key(v["public_key"].get<std::string>());
  ASSERT_TRUE(key) << key.error().message;
  for (const auto& c : v["cases"]) {
    SCOPED_TRACE(c["name"].get<std::string>());
    // A case may bring its own data, otherwise the shared data is used. This lets a case pair a
    // valid signature with altered data.
    const std::string data = c.value("data", v["data"].get<std::string>());
    const auto verified = minisign::verify(*key, data, c["signature"].get<std::string>());
    if (c.contains("error")) {
      ASSERT_FALSE(verified);
      // The expected error only has to appear inside the message, not match it whole.
      EXPECT_NE(verified.error().message.find(c["error"].get<std::string>()), std::string::npos)
          << verified.error().message;
    } else {
      ASSERT_TRUE(verified) << verified.error().message;
      EXPECT_EQ(*verified, c["trusted_comment"].get<std::string>());
      const auto fields = minisign::comment_fields(*verified);
      for (const auto& [name, value] : v["comment_fields"].items()) EXPECT_EQ(fields.at(name), value);
    }
  }
}

TEST(Minisign, ReleaseSideRoundTrips) {
  const auto pair = minisign::generate_key_pair();
  const std::string comment = minisign::release_comment(1, "p.tar.gz", "1.0.31");
  const std::string signature = minisign::sign(pair, "package bytes", comment);

  // Every accepted form of the public key.
  const std::string file = minisign::public_key_file(pair);
  EXPECT_EQ(
      file.rfind("untrusted comment: minisign public key " + minisign::key_id_text(pair.key_id) + "\n", 0),
      0u);
  // The file is 39+16+1 comment characters plus 56+1 for the key line, 113 bytes in all, and 38
  // groups of 3 give 152 Base64 characters.
  EXPECT_EQ(base64_encode(file).size(), 152u) << "the desktop build setting";
  // The third form is the key line alone, with its trailing newline.
  for (const std::string& form : {file, base64_encode(file), file.substr(file.find('\n') + 1)}) {
    const auto key = minisign::parse_public_key(form);
    ASSERT_TRUE(key) << form;
    EXPECT_EQ(minisign::verify(*key, "package bytes", signature).value(), comment);
  }
  // Decodes to far fewer than the 42 bytes a key needs.
  EXPECT_FALSE(minisign::parse_public_key("RWQ="));

  const auto secret = minisign::parse_secret_key_file(minisign::secret_key_file(pair));
  ASSERT_TRUE(secret) << secret.error().message;
  EXPECT_EQ(secret->secret_key, pair.secret_key);
  EXPECT_EQ(secret->key_id, pair.key_id);
  std::string damaged = minisign::secret_key_file(pair);
  // The 212-character key line ends at size-2, so this changes a character inside the Base64 of
  // the checksum, which then no longer matches.
  damaged[damaged.size() - 10] = damaged[damaged.size() - 10] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(minisign::parse_secret_key_file(damaged));
}

TEST(Minisign, CommentFields) {
  const auto fields =
      minisign::comment_fields("timestamp:1\tfile:a:b.tar.gz\tjunk\tversion:1.0.31\tversion:9");
  // "junk" has no colon and the second "version" is dropped, which leaves 3 fields.
  EXPECT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields.at("file"), "a:b.tar.gz");
  EXPECT_EQ(fields.at("version"), "1.0.31") << "the first of a repeated name";
  EXPECT_TRUE(minisign::comment_fields("").empty());
}

}  // namespace
}  // namespace vexa::common
