#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "vexa/common/result.hpp"

namespace vexa::common::minisign {

// Ed25519 keys and signatures in the minisign file formats: the release tool signs packages with them and
// the desktop updater verifies them. A signature covers the file (its BLAKE2b-512 digest, "ED"; or the bytes
// themselves, "Ed") and, by a second signature, the trusted comment, so the comment can carry facts about the
// release that nobody can change without the secret key.
using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct KeyPair {
  KeyId key_id{};
  std::string public_key;  // 32 bytes
  std::string secret_key;  // 64 bytes (libsodium form: seed and public key)
};

KeyPair generate_key_pair();
PublicKey public_half(const KeyPair& pair);

// "untrusted comment: minisign public key <ID>\n<base64>\n"
std::string public_key_file(const KeyPair& pair);
// The secret key file, unencrypted: it must live outside any repository, readable by its owner only.
std::string secret_key_file(const KeyPair& pair);
Result<KeyPair> parse_secret_key_file(std::string_view text);

// A public key as the build settings or a file hold it: the key file's text, the Base64 of that text, or just
// its key line ("RW...").
Result<PublicKey> parse_public_key(std::string_view text);

// The signature file of `data`. The comment is one line: tabs separate its "name:value" fields.
std::string sign(const KeyPair& pair, std::string_view data, std::string_view trusted_comment);

// Checks a signature (the file's text, or the Base64 of it) of `data`: the key id, the signature over the
// data and the one over the trusted comment. The verified trusted comment when all hold.
Result<std::string> verify(const PublicKey& key, std::string_view data, std::string_view signature);

// The "name:value" fields of a trusted comment, split at tabs ("timestamp:1\tfile:a.tar.gz\tversion:1.0.31").
// A field without a colon is left out; a repeated name keeps its first value.
std::map<std::string, std::string, std::less<>> comment_fields(std::string_view trusted_comment);

// The trusted comment the release tool writes: when, which file and which version.
std::string release_comment(std::int64_t timestamp, std::string_view file, std::string_view version);

// The key id as minisign prints it (16 upper-case hex digits).
std::string key_id_text(const KeyId& key_id);

}  // namespace vexa::common::minisign
