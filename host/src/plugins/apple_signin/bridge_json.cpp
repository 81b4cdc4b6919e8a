/*
 * Builds the text answers of the native sign-in bridge and turns them back into the sign-in
 * command's result. error_for and answer_for map the platform's authorization outcome either to a
 * result object or to an ErrorResponse made by error_response, and nonce_digest hashes the nonce.
 * convert_answer is the receiving side: it reads that same text, turns an ErrorResponse into the
 * failure "CODE: MESSAGE" and checks the member types of a result object before copying them.
 */
#include "plugins/apple_signin/bridge_json.hpp"

#include <sodium.h>

#include <cstdio>

namespace vexa::host::plugins::apple_signin {

namespace {

// Backslash and double quote escaped; line breaks in messages become spaces. Other control characters are
// written as \u escapes, so the text is valid JSON whatever it holds.
std::string escape(std::string_view text, bool message) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (message && (c == '\n' || c == '\r')) {
      out += ' ';
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

bool valid_utf8(std::string_view text) {
  // Converting stores the bytes unchecked and only dump throws on invalid UTF-8, so the dumped
  // text is discarded and only the exception matters.
  const Json probe = text;  // nlohmann validates when dumping
  try {
    (void)probe.dump();
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

std::string trim(const std::string& text) {
  // An empty or all-whitespace text yields an empty result, which answer_for then sends as null.
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return text.substr(first, last - first + 1);
}

// Replaces what is not UTF-8 with U+FFFD.
std::string lossy_utf8(std::string_view text) {
  const Json value = std::string(text);
  // The replace handler puts U+FFFD in place of each invalid sequence while dumping; parsing the
  // dumped literal back gives the repaired text itself.
  const std::string dumped = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return Json::parse(dumped).get<std::string>();
}

}  // namespace

std::string error_response(std::string_view message, std::string_view code) {
  return "{\"error\":\"" + escape(message, true) + "\",\"code\":\"" + escape(code, false) + "\"}";
}

std::string nonce_digest(std::string_view nonce) {
  // The digest is 32 bytes, so the hex buffer holds 64 digits plus the NUL that sodium_bin2hex
  // writes.
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(nonce.data()), nonce.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::string error_for(const AuthorizationError& error) {
  // Only errors of the authorization domain with one of the five listed codes get their own code;
  // any other error, including an unlisted code of that domain, becomes auth_error.
  if (error.domain == kAuthorizationErrorDomain) {
    switch (error.code) {
      case kCanceled:
        // Cancelling answers with a fixed message instead of the platform's description.
        return error_response("User cancelled Apple Sign-In", "user_cancelled");
      case kFailed:
        return error_response(error.localized_description, "auth_failed");
      case kInvalidResponse:
        return error_response(error.localized_description, "invalid_response");
      case kNotHandled:
        return error_response(error.localized_description, "not_handled");
      case kUnknown:
        return error_response(error.localized_description, "unknown");
      default:
        break;
    }
  }
  return error_response(error.localized_description, "auth_error");
}

std::string answer_for(const Credential& credential, const AuthPlatform& platform) {
  const auto* apple = std::get_if<AppleIdCredential>(&credential);
  // Only an Apple ID credential carries the fields below; any other alternative of the variant is
  // refused.
  if (apple == nullptr) return error_response("Unexpected credential type", "invalid_credential");
  // A token that is not valid UTF-8 could not be dumped, so it is treated like a missing one.
  if (!apple->identity_token || !valid_utf8(*apple->identity_token)) {
    return error_response("Apple did not return an identity token", "missing_id_token");
  }
  // ordered_json keeps insertion order, so the answer lists userIdentifier, identityToken,
  // authorizationCode, email and fullName in that order.
  nlohmann::ordered_json result;
  result["userIdentifier"] = apple->user;
  result["identityToken"] = *apple->identity_token;
  // An authorization code that is not valid UTF-8 is sent as null instead of failing the whole
  // answer.
  result["authorizationCode"] = apple->authorization_code && valid_utf8(*apple->authorization_code)
                                    ? nlohmann::ordered_json(*apple->authorization_code)
                                    : nlohmann::ordered_json(nullptr);
  result["email"] = apple->email ? nlohmann::ordered_json(*apple->email) : nlohmann::ordered_json(nullptr);
  // The platform's formatted name is trimmed, and an empty or all-blank result is sent as null.
  std::string name = apple->full_name ? trim(platform.format_name(*apple->full_name)) : "";
  result["fullName"] = name.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(name);
  // user and email are not checked beforehand, so invalid UTF-8 in either makes dump throw, which
  // is answered as serialize_failed.
  try {
    return result.dump();
  } catch (const Json::exception& error) {
    return error_response(std::string("Failed to serialize Apple response: ") + error.what(),
                          "serialize_failed");
  }
}

Result<Json> convert_answer(const char* answer) {
  if (answer == nullptr) return Error{"Apple Sign-In FFI returned null"};
  // Repairing the bytes first keeps a bad UTF-8 sequence from making the parse fail.
  const std::string text = lossy_utf8(answer);
  Json parsed;
  try {
    parsed = Json::parse(text);
  } catch (const Json::exception& error) {
    return Error{std::string("JSON parse error: ") + error.what()};
  }
  // An ErrorResponse is recognized before the shape check: {"error":"User cancelled Apple
  // Sign-In","code":"user_cancelled"} becomes "user_cancelled: User cancelled Apple Sign-In"; a
  // missing or non-text code reads "unknown", and a non-text message is written as JSON.
  if (parsed.is_object() && parsed.contains("error")) {
    const Json& message = parsed["error"];
    const Json code = parsed.value("code", Json(nullptr));
    return Error{(code.is_string() ? code.get<std::string>() : std::string("unknown")) + ": " +
                 (message.is_string() ? message.get<std::string>() : message.dump())};
  }
  if (!parsed.is_object()) return Error{"JSON parse error: the answer is not an object"};
  // The result is rebuilt from the five known members only; anything else in the answer is
  // dropped.
  Json result = Json::object();
  for (const char* required : {"userIdentifier", "identityToken"}) {
    if (!parsed.contains(required) || !parsed[required].is_string()) {
      return Error{std::string("JSON parse error: missing field `") + required + "`"};
    }
    result[required] = parsed[required];
  }
  for (const char* optional : {"authorizationCode", "email", "fullName"}) {
    // A missing optional member becomes null, so a successful result always has all five members.
    const Json value = parsed.value(optional, Json(nullptr));
    if (!value.is_null() && !value.is_string()) {
      return Error{std::string("JSON parse error: invalid type for `") + optional + "`"};
    }
    result[optional] = value;
  }
  return result;
}

}  // namespace vexa::host::plugins::apple_signin
