#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/crypto.hpp"
#include "util/result.hpp"

namespace vexa::server::auth {

// Reads the 32-byte key kept in `file`, creating it (random, owner-only, written atomically) on first start.
// A key file that is not a key is an error: the server refuses to start rather than quietly replace it.
util::Result<std::string> load_or_create_key(const std::filesystem::path& file);

struct AccessClaims {
  std::string user_id;
  std::string session_id;
  std::int64_t expires_at_ms = 0;
};

// Short-lived bearer tokens: compact HS256-signed tokens naming the user and the session.
// The session is checked against storage on every use as well, so revocation takes effect at once.
class AccessTokens {
 public:
  AccessTokens(std::string key, std::chrono::seconds lifetime);

  std::string issue(std::string_view user_id, std::string_view session_id, std::int64_t now_ms) const;
  std::optional<AccessClaims> verify(std::string_view token, std::int64_t now_ms) const;
  std::chrono::seconds lifetime() const { return lifetime_; }

 private:
  std::string key_;
  std::chrono::seconds lifetime_;
};

// Generic HS256 compact tokens (header.payload.signature), shared with the local identity provider.
std::string sign_compact(std::string_view key, const std::string& payload_json);
// The payload text when the signature holds and the header is exactly ours; nothing otherwise.
std::optional<std::string> open_compact(std::string_view key, std::string_view token);

// Opaque refresh tokens: random, given to the client once and stored only as a hash.
std::string new_refresh_token();
util::Bytes token_hash(std::string_view token);

}  // namespace vexa::server::auth
