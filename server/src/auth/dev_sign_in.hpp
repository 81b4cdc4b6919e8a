#pragma once

#include "auth/identity_providers.hpp"
#include "http/router.hpp"

namespace vexa::server::auth {

// Development builds only: a local page standing in for the providers' sign-in pages.
//   GET  /dev/sign-in/{google|apple}?state=...[&nonce=...]   the page (any other provider parameter is
//   ignored) POST /dev/sign-in/{google|apple}                         completes it through the real callback
//   POST /dev/identity/{google|apple}/token                  {email, name?, nonce?} -> {identityToken,
//                                                            authorizationCode}, for the native sign-in
//                                                            stand-in
void add_dev_sign_in_routes(http::Router& router, LocalIdentityIssuer& issuer);

}  // namespace vexa::server::auth
