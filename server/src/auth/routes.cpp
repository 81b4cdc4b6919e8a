/*
 * Registers the auth endpoints on one route table: first account and session routes, then the
 * provider sign-in routes, and the development sign-in pages only when a local issuer is given.
 */
#include "auth/routes.hpp"

#include "auth/account_routes.hpp"
#include "auth/dev_sign_in.hpp"

namespace vexa::server::auth {

void add_routes(api::RouteTable& routes, Accounts& accounts, ProviderSignIn& providers,
                LocalIdentityIssuer* local_issuer, std::chrono::seconds access_lifetime,
                const std::string& public_url) {
  add_account_routes(routes, accounts, access_lifetime, public_url);
  providers.add_routes(routes);
  if (local_issuer) add_dev_sign_in_routes(routes, *local_issuer);
}

}  // namespace vexa::server::auth
