#pragma once

#include <optional>
#include <string_view>

#include "auth/user.hpp"

namespace vexa::server::auth {

// Who is calling, from the bearer token: other areas depend on this only.
class Authenticator {
 public:
  virtual ~Authenticator() = default;
  virtual std::optional<Principal> authenticate(std::string_view access_token) = 0;
};

}  // namespace vexa::server::auth
