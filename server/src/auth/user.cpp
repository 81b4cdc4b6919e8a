/*
 * Turns a User into the JSON record clients read: a missing email or name becomes JSON null, and
 * the millisecond creation time becomes ISO 8601 text.
 */
#include "auth/user.hpp"

#include "util/clock.hpp"

namespace vexa::server::auth {

nlohmann::json to_json(const User& user) {
  return nlohmann::json{{"id", user.id},
                        {"email", user.email ? nlohmann::json(*user.email) : nlohmann::json()},
                        {"name", user.name ? nlohmann::json(*user.name) : nlohmann::json()},
                        {"role", user.role},
                        {"createdAt", util::iso8601(user.created_at)}};
}

}  // namespace vexa::server::auth
