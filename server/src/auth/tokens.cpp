/*
 * Signs and checks compact HS256 tokens with a 32-byte key kept base64-encoded in a file, and
 * builds access tokens on top of them. load_or_create_key supplies the key. sign_compact joins the
 * fixed header and the JSON payload and appends an HMAC-SHA256 of both. open_compact returns the
 * payload only for that exact header and a matching signature. AccessTokens puts a subject, a
 * session id and times in seconds into the payload, and verify checks its type, fields and expiry
 * in milliseconds. Refresh tokens are random strings, and token_hash gives the SHA-256 bytes they
 * are looked up by.
 */
#include "auth/tokens.hpp"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "util/files.hpp"

namespace vexa::server::auth {
namespace {

constexpr std::string_view header_json = R"({"alg":"HS256","typ":"JWT"})";

}  // namespace

util::Result<std::string> load_or_create_key(const std::filesystem::path& file) {
  if (auto existing = util::read_file(file)) {
    std::string text = *existing;
    // Trims trailing newlines, carriage returns and spaces before decoding. A file that does not
    // decode to exactly 32 bytes is reported as an error, and no new key is written over it.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    auto key = util::base64_decode(text);
    if (!key || key->size() != 32)
      return util::Error{"the key file " + file.string() + " does not hold a key"};
    // Someone loosened the file's access: take it back to the owner only.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
    return *key;
  }
  // When the file cannot be read, a new random key is written atomically as base64 with a trailing
  // newline, and the raw bytes are returned.
  util::Bytes raw = util::random_bytes(32);
  std::string key(raw.begin(), raw.end());
  if (auto written = util::write_file_atomically(file, util::base64_encode(key) + "\n"); !written)
    return written.error();
  return key;
}

std::string sign_compact(std::string_view key, const std::string& payload_json) {
  std::string signing_input =
      util::base64url_encode(header_json) + "." + util::base64url_encode(payload_json);
  return signing_input + "." + util::base64url_encode(util::hmac_sha256(key, signing_input));
}

std::optional<std::string> open_compact(std::string_view key, std::string_view token) {
  auto first = token.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = token.find('.', first + 1);
  // Requires exactly two dots, which gives three parts. A fourth part makes the token invalid.
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
    return std::nullopt;
  auto header = util::base64url_decode(token.substr(0, first));
  // Only our own header: no algorithm is taken from the token.
  if (!header || *header != header_json) return std::nullopt;
  auto signature = util::base64url_decode(token.substr(second + 1));
  if (!signature) return std::nullopt;
  // The signature covers the token text up to the second dot, exactly as it appears, not a
  // re-encoding of the decoded parts.
  std::string expected = util::hmac_sha256(key, token.substr(0, second));
  if (!util::equal_in_constant_time(*signature, expected)) return std::nullopt;
  // The payload is decoded only after the signature matches. Its JSON is checked by the caller.
  return util::base64url_decode(token.substr(first + 1, second - first - 1));
}

AccessTokens::AccessTokens(std::string key, std::chrono::seconds lifetime)
    : key_(std::move(key)), lifetime_(lifetime) {}

std::string AccessTokens::issue(std::string_view user_id, std::string_view session_id,
                                std::int64_t now_ms) const {
  // Claims are whole seconds, with the milliseconds dropped. For example, now_ms 12'345 gives iat
  // 12 and exp 12 plus the lifetime.
  std::int64_t now_s = now_ms / 1000;
  nlohmann::json payload = {{"sub", user_id},
                            {"sid", session_id},
                            {"iat", now_s},
                            {"exp", now_s + lifetime_.count()},
                            {"typ", "access"}};
  return sign_compact(key_, payload.dump());
}

std::optional<AccessClaims> AccessTokens::verify(std::string_view token, std::int64_t now_ms) const {
  auto payload_text = open_compact(key_, token);
  if (!payload_text) return std::nullopt;
  // Parses without exceptions, so malformed JSON becomes a discarded value and fails the is_object
  // check.
  auto payload = nlohmann::json::parse(*payload_text, nullptr, false);
  if (!payload.is_object() || payload.value("typ", "") != "access") return std::nullopt;
  auto sub = payload.find("sub");
  auto sid = payload.find("sid");
  auto exp = payload.find("exp");
  if (sub == payload.end() || !sub->is_string() || sid == payload.end() || !sid->is_string() ||
      exp == payload.end() || !exp->is_number_integer())
    return std::nullopt;
  // exp is turned back into milliseconds for the comparison. For example, exp 912 becomes 912'000,
  // and the token is refused once now_ms reaches that. iat is neither required nor checked.
  std::int64_t expires_ms = exp->get<std::int64_t>() * 1000;
  if (expires_ms <= now_ms) return std::nullopt;
  return AccessClaims{sub->get<std::string>(), sid->get<std::string>(), expires_ms};
}

// The token handed to the client. Only its token_hash is used for storage lookups such as
// rotate_refresh and refresh_owner.
std::string new_refresh_token() { return util::random_token(32); }

util::Bytes token_hash(std::string_view token) { return util::sha256_bytes(token); }

}  // namespace vexa::server::auth
