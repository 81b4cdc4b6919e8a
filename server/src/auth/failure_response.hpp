#pragma once

#include "auth/accounts.hpp"
#include "http/json.hpp"

namespace vexa::server::auth {

// The HTTP answer for an account failure.
http::Response failure_response(const http::Request& request, const Failure& failure);

}  // namespace vexa::server::auth
