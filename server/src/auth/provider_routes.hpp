#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "api/route_table.hpp"
#include "auth/accounts.hpp"
#include "auth/identity_providers.hpp"
#include "auth/rate_limiter.hpp"
#include "auth/sign_in_polls.hpp"

namespace vexa::server::auth {

// Sign-in through Google and Apple: the providers' callbacks, the app's polls and the native Apple sign-in.
class ProviderSignIn {
 public:
  // `origin_allowed` decides where the web build's sign-ins may return with tokens (the CORS list).
  ProviderSignIn(Accounts& accounts, SignInPolls& polls, IdentityProvider& google, IdentityProvider& apple,
                 std::function<bool(std::string_view)> origin_allowed, std::chrono::seconds access_lifetime);

  // Part of the module's `add_routes`.
  void add_routes(api::RouteTable& routes);

 private:
  http::Response finish(const http::Request& request, std::string_view provider, std::string_view state,
                        const util::Result<Identity>& identity, bool cancelled);
  http::Response open_poll(const http::Request& request, std::string_view provider);
  http::Response poll(const http::Request& request, std::string_view provider);
  http::Response apple_native(const http::Request& request);

  Accounts& accounts_;
  SignInPolls& polls_;
  IdentityProvider& google_;
  IdentityProvider& apple_;
  std::function<bool(std::string_view)> origin_allowed_;
  std::chrono::seconds access_lifetime_;
  util::Clock clock_;
  // New sign-ins registered per address: each holds a table entry for minutes.
  static constexpr std::size_t poll_registrations_per_address = 30;
  WindowLimiter registrations_;
};

}  // namespace vexa::server::auth
