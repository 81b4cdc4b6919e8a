#pragma once

#include <chrono>
#include <string>

#include "api/route_table.hpp"
#include "auth/accounts.hpp"
#include "http/json.hpp"

namespace vexa::server::auth {

// The token response of every sign-in endpoint: `accessToken`, `refreshToken`, `user`, plus `isNew`
// (the account was just created: the client's first-run signal) and `expiresIn` (seconds).
http::Json to_json(const SignedIn& signed_in, std::chrono::seconds access_lifetime);

// Guest, register, login, upgrade, refresh, logout, /auth/me, DELETE /users/me, forgot and reset password
// (part of `add_routes`). `public_url` is where this server is reached from outside (for the links in reset
// mails).
void add_account_routes(api::RouteTable& routes, Accounts& accounts, std::chrono::seconds access_lifetime,
                        std::string public_url);

}  // namespace vexa::server::auth
