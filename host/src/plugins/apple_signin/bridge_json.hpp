#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"
#include "plugins/apple_signin/auth_platform.hpp"

namespace vexa::host::plugins::apple_signin {

// {"error":"MESSAGE","code":"CODE"}: exactly these two members, in this order, without spaces.
std::string error_response(std::string_view message, std::string_view code);

// SHA-256 of the nonce's UTF-8 bytes as 64 lower-case hexadecimal digits.
std::string nonce_digest(std::string_view nonce);

// The bridge's answer for an authorization error.
std::string error_for(const AuthorizationError& error);

// The bridge's answer for a credential: the result JSON, or the ErrorResponse that applies.
std::string answer_for(const Credential& credential, const AuthPlatform& platform);

// What the "sign_in" command makes of the bridge's answer (null when the bridge gave none): the result
// object, or the failure text "CODE: MESSAGE".
Result<Json> convert_answer(const char* answer);

}  // namespace vexa::host::plugins::apple_signin
