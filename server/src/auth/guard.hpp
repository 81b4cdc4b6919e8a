#pragma once

#include <optional>
#include <variant>

#include "auth/accounts.hpp"
#include "http/json.hpp"

namespace vexa::server::auth {

// The caller of a request that needs a signed-in user; a ready 401 answer otherwise.
std::variant<Principal, http::Refusal> require_principal(Authenticator& authenticator,
                                                         const http::Request& request);

// The caller when the request carries a usable bearer token; nothing otherwise (a bad token is ignored).
std::optional<Principal> optional_principal(Authenticator& authenticator, const http::Request& request);

// The HTTP answer for an account failure.
http::Response failure_response(const http::Request& request, const Failure& failure);

}  // namespace vexa::server::auth
