#pragma once

#include <chrono>
#include <string>

#include "api/route_table.hpp"
#include "auth/accounts.hpp"
#include "auth/identity_providers.hpp"
#include "auth/provider_routes.hpp"

namespace vexa::server::auth {

// Accounts and sessions, provider sign-in and, when `local_issuer` is given (development builds), the local
// sign-in pages standing in for the providers. `public_url` is where this server is reached from outside.
void add_routes(api::RouteTable& routes, Accounts& accounts, ProviderSignIn& providers,
                LocalIdentityIssuer* local_issuer, std::chrono::seconds access_lifetime,
                const std::string& public_url);

}  // namespace vexa::server::auth
