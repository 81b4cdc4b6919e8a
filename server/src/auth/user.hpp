#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vexa::server::auth {

inline constexpr std::string_view role_guest = "GUEST";
inline constexpr std::string_view role_user = "USER";
inline constexpr std::string_view role_admin = "ADMIN";

struct User {
  std::string id;
  std::optional<std::string> email;  // none for a guest
  std::optional<std::string> name;
  std::string role;
  std::int64_t created_at = 0;  // ms since the epoch
};

// The user record the client reads: `id`, `email`, `name`, `role`, plus `createdAt`.
nlohmann::json to_json(const User& user);

// Who made an authenticated request.
struct Principal {
  User user;
  std::string session_id;
};

}  // namespace vexa::server::auth
