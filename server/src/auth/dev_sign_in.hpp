#pragma once

#include "api/route_table.hpp"
#include "auth/identity_providers.hpp"

namespace vexa::server::auth {

// Development builds only (part of `add_routes`): a local page standing in for the providers' sign-in pages.
//   GET  /dev/sign-in/{google|apple}?state=...[&nonce=...]  the page (other provider parameters are ignored)
//   POST /dev/sign-in/{google|apple}                        completes it through the real callback
//   POST /dev/identity/{google|apple}/token                 {email, name?, nonce?} -> {identityToken,
//                                                           authorizationCode}, for the native sign-in
//                                                           stand-in
void add_dev_sign_in_routes(api::RouteTable& routes, LocalIdentityIssuer& issuer);

}  // namespace vexa::server::auth
