#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "auth/account_store.hpp"
#include "auth/authenticator.hpp"
#include "auth/outbox.hpp"
#include "auth/rate_limiter.hpp"
#include "auth/tokens.hpp"
#include "auth/user.hpp"
#include "text/text.hpp"
#include "util/clock.hpp"
#include "util/result.hpp"

namespace vexa::server::auth {

enum class Fault {
  invalid_input,        // 400
  invalid_credentials,  // 401
  unauthenticated,      // 401: no usable access token
  session_ended,        // 401: the refresh token is unknown, spent or revoked
  email_taken,          // 409
  not_a_guest,          // 409
  rate_limited,         // 429 with Retry-After
  invalid_reset,        // 400
  busy,                 // 503 with Retry-After: password hashing is saturated or stopping
};

struct Failure {
  Fault fault;
  text::Text message;
  std::int64_t retry_after_ms = 0;
};

template <typename T>
using Outcome = std::variant<T, Failure>;

// A successful sign-in: the token response of every sign-in endpoint.
struct SignedIn {
  std::string access_token;
  std::string refresh_token;
  User user;
  bool is_new = false;  // the account was created by this request (the client's first-run signal)
};

// How many requests of each kind one caller may make per `window`. Each of them creates data or spends a
// password hash, so a flood from one address (or against one account) is cut off with 429 early.
struct RateLimits {
  std::chrono::milliseconds window = std::chrono::minutes(10);
  // Per caller address.
  std::size_t guests = 100;
  std::size_t registrations = 30;
  std::size_t upgrades = 30;
  std::size_t logins = 100;
  std::size_t reset_requests = 10;
  // Per account: upgrades of one guest, reset mails to one address.
  std::size_t upgrades_per_account = 10;
  std::size_t reset_requests_per_account = 3;
  // Failed logins, in their own longer window: per address and per account.
  std::chrono::milliseconds failure_window = std::chrono::minutes(15);
  std::size_t failures_per_address = 30;
  std::size_t failures_per_account = 10;

  // Every per-address limit set to `n` (the --auth-rate-limit option).
  void per_address(std::size_t n) { guests = registrations = upgrades = logins = reset_requests = n; }
};

struct AccountSettings {
  std::chrono::seconds access_lifetime{15 * 60};
  std::chrono::seconds session_lifetime{30 * 24 * 3600};  // renewed by every refresh
  std::chrono::minutes reset_lifetime{60};
  RateLimits limits;
};

// Accounts and sessions: guest, e-mail and provider sign-in, refresh rotation, sign-out, deletion, resets.
class Accounts final : public Authenticator {
 public:
  Accounts(AccountStore& store, std::string signing_key, util::Clock clock, AccountSettings settings,
           Outbox& outbox);

  // `address` is the caller's network address, for the rate limits.
  Outcome<SignedIn> create_guest(std::string_view address);
  Outcome<SignedIn> register_account(std::string_view email, std::string_view password,
                                     const std::optional<std::string>& name, std::string_view address);
  Outcome<SignedIn> login(std::string_view email, std::string_view password, std::string_view address);
  Outcome<SignedIn> upgrade_guest(const Principal& guest, std::string_view email, std::string_view password,
                                  const std::optional<std::string>& name, std::string_view address);
  Outcome<SignedIn> refresh(std::string_view refresh_token);
  // Ends the session of the bearer, and the one of the refresh token when it belongs to the same user
  // (or when there is no bearer). Fails when neither names a session.
  Outcome<util::Done> logout(const std::optional<Principal>& caller,
                             const std::optional<std::string>& refresh_token);
  bool delete_account(const Principal& caller);
  Outcome<SignedIn> sign_in_with(const Identity& identity);

  // Writes a reset link to the outbox when the address has an account; says nothing about whether it has.
  // Fails only when the caller (or the address asked about) is over its limit.
  Outcome<util::Done> request_password_reset(std::string_view email, const std::string& public_url,
                                             std::string_view address);
  bool reset_link_usable(std::string_view token);
  Outcome<util::Done> reset_password(std::string_view token, std::string_view password);

  std::optional<Principal> authenticate(std::string_view access_token) override;

 private:
  NewSession new_session(std::string& refresh_token) const;
  SignedIn signed_in(const User& user, const std::string& session_id, std::string refresh_token,
                     bool is_new) const;

  AccountStore& store_;
  AccessTokens tokens_;
  util::Clock clock_;
  AccountSettings settings_;
  Outbox& outbox_;
  // Failed logins.
  WindowLimiter failures_per_address_;
  WindowLimiter failures_per_account_;
  // Attempts, successful or not.
  WindowLimiter guests_;
  WindowLimiter registrations_;
  WindowLimiter upgrades_;
  WindowLimiter upgrades_per_account_;
  WindowLimiter logins_;
  WindowLimiter reset_requests_;
  WindowLimiter reset_requests_per_account_;
};

}  // namespace vexa::server::auth
