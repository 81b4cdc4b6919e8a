/*
 * Tests access tokens signed with a fixed 32-byte key and a 900-second lifetime, refresh tokens
 * and their hashes, and the key file on disk. Access tokens are three dot-separated base64url
 * parts; the forgery cases splice those parts together.
 */
#include "auth/tokens.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"
#include "util/crypto.hpp"

namespace vexa::server::auth {
namespace {

class Tokens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { util::crypto_init(); }
  std::string key = std::string(32, 'k');
  AccessTokens tokens{key, std::chrono::seconds(900)};
  // Milliseconds. With a 900-second lifetime a token is accepted at now + 899000 and refused at
  // exactly now + 900000, so the expiry instant itself is already expired.
  std::int64_t now = 1'700'000'000'000;
};

TEST_F(Tokens, IssuedTokensVerifyUntilTheyExpire) {
  std::string t = tokens.issue("user-1", "session-1", now);
  auto claims = tokens.verify(t, now + 1000);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->user_id, "user-1");
  EXPECT_EQ(claims->session_id, "session-1");
  EXPECT_TRUE(tokens.verify(t, now + 899'000));
  EXPECT_FALSE(tokens.verify(t, now + 900'000));
}

TEST_F(Tokens, AnythingAlteredOrForeignIsRefused) {
  std::string t = tokens.issue("user-1", "session-1", now);
  auto first_dot = t.find('.');
  auto second_dot = t.rfind('.');
  std::string forged_payload =
      util::base64url_encode(R"({"exp":9999999999,"sid":"session-1","sub":"admin","typ":"access"})");
  std::string none_header = util::base64url_encode(R"({"alg":"none","typ":"JWT"})");
  // Refused in order: empty, too few or too many parts, a bad signature, a forged payload under
  // the original signature, an "alg none" header with an empty signature, a token from another
  // key, and a correctly signed token whose typ is not "access".
  std::vector<std::string> bad = {
      "",
      "a.b",
      "a.b.c.d",
      t.substr(0, second_dot + 1) + "AAAA",
      t.substr(0, first_dot + 1) + forged_payload + t.substr(second_dot),
      none_header + t.substr(first_dot, second_dot - first_dot) + ".",
      AccessTokens(std::string(32, 'x'), std::chrono::seconds(900)).issue("user-1", "session-1", now),
      sign_compact(key, R"({"exp":9999999999,"sid":"s","sub":"u","typ":"identity"})"),
  };
  for (const auto& token : bad) EXPECT_FALSE(tokens.verify(token, now)) << token;
}

TEST_F(Tokens, RefreshTokensAreRandomAndStoredAsHashes) {
  std::string a = new_refresh_token(), b = new_refresh_token();
  EXPECT_NE(a, b);
  // 43 base64url characters carry 258 bits, so the token holds at least 256 bits of encoding.
  EXPECT_GE(a.size(), 43u);
  EXPECT_EQ(token_hash(a), token_hash(a));
  EXPECT_NE(token_hash(a), token_hash(b));
  // The hash is 32 raw bytes, not a hex string.
  EXPECT_EQ(token_hash(a).size(), 32u);
}

TEST_F(Tokens, TheKeyFileIsMadeOnceAndKept) {
  testing::TempDir dir;
  auto file = dir.path() / "k.key";
  auto first = load_or_create_key(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 32u);
  // The new key file has mode 0600 exactly, with no group or other bits.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto second = load_or_create_key(file);
  ASSERT_TRUE(second);
  EXPECT_EQ(*first, *second);
  // A file of the wrong size is refused, not replaced, so an existing key is never silently
  // regenerated.
  std::ofstream(file) << "short\n";
  EXPECT_FALSE(load_or_create_key(file));
}

}  // namespace
}  // namespace vexa::server::auth
