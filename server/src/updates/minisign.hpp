#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vexa::server::updates {

// Ed25519 keys and signatures in the minisign file formats, which the desktop updater verifies:
// signatures over the BLAKE2b-512 digest of the file ("ED"), with a trusted comment signed as well.
struct KeyPair {
  std::array<std::uint8_t, 8> key_id{};
  std::string public_key;  // 32 bytes
  std::string secret_key;  // 64 bytes (libsodium form: seed and public key)
};

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::string key;  // 32 bytes
};

KeyPair generate_key_pair();

// "untrusted comment: minisign public key <ID>\n<base64>\n"
std::string public_key_file(const KeyPair& pair);
// The secret key file, unencrypted: it must live outside any repository, readable by its owner only.
std::string secret_key_file(const KeyPair& pair);

util::Result<KeyPair> parse_secret_key_file(std::string_view text);
util::Result<PublicKey> parse_public_key_file(std::string_view text);

// The signature file for `data`.
std::string sign(const KeyPair& pair, std::string_view data, std::string_view trusted_comment);
util::Status verify(const PublicKey& key, std::string_view data, std::string_view signature_file);

// Key id as minisign prints it (16 upper-case hex digits).
std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

}  // namespace vexa::server::updates
