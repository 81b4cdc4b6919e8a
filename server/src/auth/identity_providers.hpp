#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "auth/account_store.hpp"
#include "util/clock.hpp"
#include "util/result.hpp"

namespace vexa::server::auth {

// What the server needs from an identity provider (Google, Apple).
class IdentityProvider {
 public:
  virtual ~IdentityProvider() = default;
  // The person behind an authorization code from the provider's redirect.
  virtual util::Result<Identity> redeem_code(std::string_view code) = 0;
  // The person named by a signed identity token. With `nonce_hash`, the token's nonce must equal it.
  virtual util::Result<Identity> verify_identity_token(std::string_view token,
                                                       std::optional<std::string_view> nonce_hash) = 0;
};

// A provider this server has no connection to: every sign-in through it fails.
class UnavailableProvider final : public IdentityProvider {
 public:
  util::Result<Identity> redeem_code(std::string_view) override;
  util::Result<Identity> verify_identity_token(std::string_view, std::optional<std::string_view>) override;
};

// The development stand-in for the identity providers: the local sign-in page asks for an e-mail and a name,
// and this issuer turns them into authorization codes (single use, five minutes) and identity tokens signed
// with a key of its own. It never accepts anything it did not issue.
class LocalIdentityIssuer {
 public:
  LocalIdentityIssuer(std::string key, util::Clock clock);

  std::string issue_code(const Identity& identity);
  // `nonce` goes into the token as is (the native flow puts the SHA-256 of its raw nonce there).
  std::string issue_identity_token(const Identity& identity, const std::optional<std::string>& nonce);

  util::Result<Identity> redeem_code(std::string_view provider, std::string_view code);
  util::Result<Identity> verify_identity_token(std::string_view provider, std::string_view token,
                                               std::optional<std::string_view> nonce_hash);

  // The stable subject the stand-in gives an e-mail address.
  static std::string subject_for(std::string_view email);

 private:
  struct Code {
    Identity identity;
    std::int64_t expires_at;
  };
  std::string key_;
  util::Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Code> codes_;
};

// The stand-in seen as one provider.
class LocalProvider final : public IdentityProvider {
 public:
  LocalProvider(LocalIdentityIssuer& issuer, std::string provider)
      : issuer_(issuer), provider_(std::move(provider)) {}
  util::Result<Identity> redeem_code(std::string_view code) override {
    return issuer_.redeem_code(provider_, code);
  }
  util::Result<Identity> verify_identity_token(std::string_view token,
                                               std::optional<std::string_view> nonce_hash) override {
    return issuer_.verify_identity_token(provider_, token, nonce_hash);
  }

 private:
  LocalIdentityIssuer& issuer_;
  std::string provider_;
};

}  // namespace vexa::server::auth
