#pragma once

#include <string>
#include <string_view>

namespace vexa::server::auth {

// argon2id hash in the self-describing string form (salt and cost parameters inside).
std::string hash_password(std::string_view password);
bool verify_password(std::string_view hash, std::string_view password);
// Spends about as long as a verification, so that a login for an unknown address takes as long as one
// with a wrong password (the timing tells nothing about which addresses have accounts).
void spend_verification_time(std::string_view password);

}  // namespace vexa::server::auth
