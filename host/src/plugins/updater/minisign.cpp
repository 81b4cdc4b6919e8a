/*
 * Reads minisign public keys and checks minisign signatures with libsodium's Ed25519. Both inputs
 * go through unwrap, which accepts a file's text or its Base64, and then through lines, which
 * drops empty lines so that fixed line positions hold. verify_signature checks the key id, then
 * the signature over the data, then the global signature over the trusted comment, and stops at
 * the first mismatch.
 */
#include "plugins/updater/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <vector>

#include "common/base64.hpp"

namespace vexa::host::plugins::updater {

namespace {

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Trailing carriage returns are removed and empty lines skipped, so a file with CRLF endings
    // or blank lines gives the same list.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// A file's text as given, or the text that Base64 wraps.
std::string unwrap(std::string_view text) {
  // Text that holds the comment marker is used as is. Failing that, Base64 that decodes to such
  // text is used. Otherwise the input is used as given, which covers a bare key line.
  if (text.find("untrusted comment:") != std::string_view::npos) return std::string(text);
  if (auto decoded = base64_decode(text);
      decoded && decoded->find("untrusted comment:") != std::string::npos) {
    return *decoded;
  }
  return std::string(text);
}

// sodium_init returns 0 on the first start and 1 when already started; only a negative value is a
// failure.
bool init_sodium() { return sodium_init() >= 0; }

}  // namespace

Result<MinisignKey> parse_public_key(std::string_view text) {
  const std::string file = unwrap(text);
  std::string_view key_line;
  for (const auto line : lines(file)) {
    // The first line that is not an untrusted comment is taken as the key. If there is none, the
    // empty key_line fails to decode to 42 bytes below.
    if (!line.starts_with("untrusted comment:")) {
      key_line = line;
      break;
    }
  }
  const auto raw = base64_decode(key_line);
  // The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the Ed25519 public key.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return Error{"not a minisign public key"};
  MinisignKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.public_key.data(), raw->data() + 10, 32);
  return key;
}

Status verify_signature(const MinisignKey& key, std::string_view data, std::string_view signature) {
  if (!init_sodium()) return Error{"the signature library failed to start"};
  const std::string file = unwrap(signature);
  const auto l = lines(file);
  // After unwrap the four lines are the untrusted comment, the signature, the trusted comment and
  // the global signature; any further lines are ignored.
  if (l.size() < 4 || !l[0].starts_with("untrusted comment:") || !l[2].starts_with("trusted comment: ")) {
    return Error{"the update signature is not a minisign signature"};
  }
  const auto raw = base64_decode(l[1]);
  const auto global = base64_decode(l[3]);
  // The 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature. The global
  // signature is 64 bytes on its own.
  if (!raw || raw->size() != 74 || !global || global->size() != 64) {
    return Error{"the update signature is not a minisign signature"};
  }
  const std::string algorithm = raw->substr(0, 2);
  if (algorithm != "ED" && algorithm != "Ed") return Error{"the update signature uses an unknown algorithm"};
  if (std::memcmp(raw->data() + 2, key.key_id.data(), 8) != 0) {
    return Error{"the update is signed with another key than the configured one"};
  }
  const auto* sig = reinterpret_cast<const unsigned char*>(raw->data() + 10);

  std::string message;
  // For "ED" the data is first hashed to a 64-byte BLAKE2b digest with no key, and that digest is
  // what was signed.
  if (algorithm == "ED") {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    message.assign(reinterpret_cast<const char*>(digest), sizeof digest);
  } else {
    message.assign(data);
  }
  if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                  key.public_key.data()) != 0) {
    return Error{"the update signature does not match the downloaded file"};
  }
  // The trusted comment is signed together with the signature.
  std::string signed_comment(raw->data() + 10, 64);
  signed_comment.append(l[2].substr(std::strlen("trusted comment: ")));
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), key.public_key.data()) != 0) {
    return Error{"the update signature's trusted comment was altered"};
  }
  return success();
}

}  // namespace vexa::host::plugins::updater
