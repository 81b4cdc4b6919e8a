#include "auth/identity_providers.hpp"

#include <nlohmann/json.hpp>

#include "auth/tokens.hpp"
#include "util/crypto.hpp"

namespace vexa::server::auth {
namespace {

constexpr std::string_view local_issuer = "vexa-local-identity";
constexpr std::int64_t code_lifetime_ms = 5 * 60 * 1000;
constexpr std::int64_t token_lifetime_s = 10 * 60;

}  // namespace

util::Result<Identity> UnavailableProvider::redeem_code(std::string_view) {
  return util::Error{"this identity provider is not configured"};
}

util::Result<Identity> UnavailableProvider::verify_identity_token(std::string_view,
                                                                  std::optional<std::string_view>) {
  return util::Error{"this identity provider is not configured"};
}

LocalIdentityIssuer::LocalIdentityIssuer(std::string key, util::Clock clock)
    : key_(std::move(key)), clock_(std::move(clock)) {}

// The first 24 hex digits, which is 12 bytes of the SHA-256, of the address exactly as given, so
// the same address always maps to the same subject and differently cased spellings map to
// different ones.
std::string LocalIdentityIssuer::subject_for(std::string_view email) {
  return "local-" + util::hex_encode(util::sha256(email)).substr(0, 24);
}

std::string LocalIdentityIssuer::issue_code(const Identity& identity) {
  // The token is made before the lock is taken, so random generation does not hold up other
  // callers.
  std::string code = util::random_token(24);
  std::lock_guard lock(mutex_);
  std::int64_t now = clock_();
  // Expired codes are purged only here, when a new code is issued.
  std::erase_if(codes_, [&](const auto& c) { return c.second.expires_at <= now; });
  codes_.emplace(code, Code{identity, now + code_lifetime_ms});
  return code;
}

std::string LocalIdentityIssuer::issue_identity_token(const Identity& identity,
                                                      const std::optional<std::string>& nonce) {
  // The clock counts milliseconds and the claims use seconds: 90,500 ms gives iat 90 and exp 690.
  std::int64_t now_s = clock_() / 1000;
  nlohmann::json claims = {{"iss", local_issuer},
                           {"aud", identity.provider},
                           {"sub", identity.subject},
                           {"iat", now_s},
                           {"exp", now_s + token_lifetime_s}};
  if (identity.email) claims["email"] = *identity.email;
  if (identity.name) claims["name"] = *identity.name;
  if (nonce) claims["nonce"] = *nonce;
  return sign_compact(key_, claims.dump());
}

util::Result<Identity> LocalIdentityIssuer::redeem_code(std::string_view provider, std::string_view code) {
  std::lock_guard lock(mutex_);
  auto it = codes_.find(std::string(code));
  // A failed lookup, an expiry reached exactly at `expires_at`, or a provider mismatch all give
  // the same error and leave any stored code in place.
  if (it == codes_.end() || it->second.expires_at <= clock_() || it->second.identity.provider != provider) {
    return util::Error{"unknown or expired authorization code"};
  }
  Identity identity = it->second.identity;
  // Erasing on success makes each code redeemable only once.
  codes_.erase(it);
  return identity;
}

util::Result<Identity> LocalIdentityIssuer::verify_identity_token(
    std::string_view provider, std::string_view token, std::optional<std::string_view> nonce_hash) {
  auto payload = open_compact(key_, token);
  if (!payload) return util::Error{"identity token signature does not verify"};
  // Parsing without exceptions yields a discarded value on bad JSON, which fails the `is_object`
  // test below.
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object() || claims.value("iss", "") != local_issuer || claims.value("aud", "") != provider)
    return util::Error{"identity token was issued for something else"};
  // `exp` is in seconds, so it is scaled to milliseconds before it is compared with the clock.
  if (!claims.contains("exp") || !claims["exp"].is_number_integer() ||
      claims["exp"].get<std::int64_t>() * 1000 <= clock_())
    return util::Error{"identity token has expired"};
  if (!claims.contains("sub") || !claims["sub"].is_string() || claims["sub"].get<std::string>().empty())
    return util::Error{"identity token names nobody"};
  if (nonce_hash) {
    // A token without a nonce claim is compared as an empty string.
    std::string in_token = claims.value("nonce", "");
    if (!util::equal_in_constant_time(in_token, *nonce_hash))
      return util::Error{"identity token nonce does not match"};
  }
  // The provider comes from the argument, which the `aud` check has already tied to the token.
  Identity identity{std::string(provider), claims["sub"].get<std::string>(), std::nullopt, std::nullopt};
  if (claims.contains("email") && claims["email"].is_string())
    identity.email = claims["email"].get<std::string>();
  if (claims.contains("name") && claims["name"].is_string())
    identity.name = claims["name"].get<std::string>();
  return identity;
}

}  // namespace vexa::server::auth
