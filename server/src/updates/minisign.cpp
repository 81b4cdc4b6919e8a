/*
 * Writes and reads minisign key and signature files using libsodium's Ed25519 and BLAKE2b. Keys
 * are generated here, serialised into the Base64 payloads minisign expects, and parsed back by
 * fixed byte offsets; sign and verify produce and check the four-line signature file whose global
 * signature binds the trusted comment to the file signature. Each parser checks the payload length
 * and algorithm tag before slicing, so the substr offsets below stay inside the decoded bytes.
 */
#include "updates/minisign.hpp"

#include <sodium.h>

#include <cstdio>
#include <vector>

#include "util/crypto.hpp"

namespace vexa::server::updates {
namespace {

using Bytes = std::string;  // raw bytes in a string

// Splits on '\n' and strips a trailing '\r'; a final newline adds no empty line, so "a\nb\n" gives
// two lines.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// Unkeyed BLAKE2b with the requested digest length, returned as raw bytes.
std::string blake2b(std::string_view data, std::size_t size) {
  std::string out(size, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
  return out;
}

std::string id_bytes(const std::array<std::uint8_t, 8>& id) { return std::string(id.begin(), id.end()); }

}  // namespace

std::string key_id_text(const std::array<std::uint8_t, 8>& key_id) {
  // minisign shows the id as a little-endian 64-bit number.
  char out[17];
  // Prints bytes from last to first; each snprintf writes two digits plus a terminator, which the
  // 17th char absorbs, and only the 16 digits are kept.
  for (int i = 0; i < 8; ++i) std::snprintf(out + 2 * i, 3, "%02X", key_id[7 - i]);
  return std::string(out, 16);
}

KeyPair generate_key_pair() {
  KeyPair pair;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  // The key id is random, not derived from the key.
  randombytes_buf(pair.key_id.data(), pair.key_id.size());
  pair.public_key.assign(reinterpret_cast<char*>(pk), sizeof pk);
  pair.secret_key.assign(reinterpret_cast<char*>(sk), sizeof sk);
  // Wipes the stack copy of the secret key; the copy held in pair remains.
  sodium_memzero(sk, sizeof sk);
  return pair;
}

std::string public_key_file(const KeyPair& pair) {
  // Payload is "Ed", the 8-byte id and the 32-byte key: 42 bytes, the length parse_public_key_file
  // demands.
  std::string raw = "Ed" + id_bytes(pair.key_id) + pair.public_key;
  return "untrusted comment: minisign public key " + key_id_text(pair.key_id) + "\n" +
         util::base64_encode(raw) + "\n";
}

std::string secret_key_file(const KeyPair& pair) {
  std::string keynum_and_key = id_bytes(pair.key_id) + pair.secret_key;
  std::string checksum = blake2b("Ed" + keynum_and_key, 32);
  // Layout: signature algorithm, two zero bytes for no KDF, checksum algorithm "B2", a 32-byte
  // salt and two 8-byte fields all zero, then id and key (72 bytes) and the 32-byte checksum:
  // 2+2+2+32+8+8+72+32 = 158 bytes.
  std::string raw = std::string("Ed") + std::string("\0\0", 2) + "B2" +
                    std::string(32, '\0') +  // no KDF: salt unused
                    std::string(8, '\0') + std::string(8, '\0') + keynum_and_key + checksum;
  return "untrusted comment: minisign secret key (unencrypted) " + key_id_text(pair.key_id) + "\n" +
         util::base64_encode(raw) + "\n";
}

util::Result<KeyPair> parse_secret_key_file(std::string_view text) {
  auto l = lines(text);
  if (l.size() < 2) return util::Error{"not a minisign secret key file"};
  auto raw = util::base64_decode(l[1]);
  if (!raw || raw->size() != 158 || raw->substr(0, 2) != "Ed")
    return util::Error{"not a minisign secret key"};
  // Non-zero KDF bytes mean the key is encrypted, which this reader refuses.
  if (raw->substr(2, 2) != std::string("\0\0", 2))
    return util::Error{"the secret key is password-protected; use an unencrypted key for release signing"};
  // Offset 54 = 2+2+2+32+8+8 skips the header fields; the 72 bytes are the 8-byte id and the
  // 64-byte secret key.
  std::string keynum_and_key = raw->substr(54, 72);
  // minisign leaves the checksum of an unencrypted key empty (zeros); ours carry one.
  std::string checksum = raw->substr(126, 32);
  // A zero checksum skips the check; any other value must equal the 32-byte BLAKE2b of "Ed" plus
  // id and key, as secret_key_file computes it.
  if (checksum != std::string(32, '\0') && blake2b("Ed" + keynum_and_key, 32) != checksum)
    return util::Error{"the secret key is damaged"};
  KeyPair pair;
  std::copy_n(keynum_and_key.begin(), 8, pair.key_id.begin());
  pair.secret_key = keynum_and_key.substr(8, 64);
  // libsodium's 64-byte secret key ends with the public key, so it is sliced out rather than
  // stored separately.
  pair.public_key = pair.secret_key.substr(32, 32);
  return pair;
}

util::Result<PublicKey> parse_public_key_file(std::string_view text) {
  auto l = lines(text);
  // Takes the second line of a key file, or the only line when given bare Base64.
  std::string_view encoded = l.size() >= 2 ? l[1] : (l.size() == 1 ? l[0] : std::string_view{});
  auto raw = util::base64_decode(encoded);
  if (!raw || raw->size() != 42 || raw->substr(0, 2) != "Ed") return util::Error{"not a minisign public key"};
  PublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  key.key = raw->substr(10, 32);
  return key;
}

std::string sign(const KeyPair& pair, std::string_view data, std::string_view trusted_comment) {
  auto detached = [&](std::string_view message) {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(pair.secret_key.data()));
    return sig;
  };
  // Signs the BLAKE2b-512 digest rather than the data itself, the prehashed form tagged "ED"
  // below.
  std::string signature = detached(blake2b(data, 64));
  // The global signature covers the file signature followed by the comment text, so the comment
  // cannot be changed or moved to another signature.
  std::string global = detached(signature + std::string(trusted_comment));
  return "untrusted comment: signature from vexa-release secret key\n" +
         util::base64_encode("ED" + id_bytes(pair.key_id) + signature) +
         "\ntrusted comment: " + std::string(trusted_comment) + "\n" + util::base64_encode(global) + "\n";
}

util::Status verify(const PublicKey& key, std::string_view data, std::string_view signature_file) {
  auto l = lines(signature_file);
  // Expects untrusted comment, signature payload, trusted comment line and global signature, in
  // that order.
  if (l.size() < 4 || !l[2].starts_with("trusted comment: ")) return util::Error{"not a minisign signature"};
  auto raw = util::base64_decode(l[1]);
  auto global = util::base64_decode(l[3]);
  if (!raw || raw->size() != 74 || !global || global->size() != 64)
    return util::Error{"not a minisign signature"};
  std::string algorithm = raw->substr(0, 2);
  if (algorithm != "ED" && algorithm != "Ed") return util::Error{"unknown signature algorithm"};
  if (raw->substr(2, 8) != id_bytes(key.key_id)) return util::Error{"signed with another key"};
  std::string signature = raw->substr(10, 64);
  // "ED" signatures are checked against the BLAKE2b-512 digest, "Ed" ones against the raw data.
  std::string message = algorithm == "ED" ? blake2b(data, 64) : std::string(data);
  auto check = [&](std::string_view sig, std::string_view msg) {
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.data()),
                                       reinterpret_cast<const unsigned char*>(msg.data()), msg.size(),
                                       reinterpret_cast<const unsigned char*>(key.key.data())) == 0;
  };
  if (!check(signature, message)) return util::Error{"the signature does not match the file"};
  // 17 is the length of "trusted comment: ", so trusted is exactly the text that sign appended.
  std::string trusted(l[2].substr(17));
  // Runs only after the file signature matches, so a wrong file is reported before an altered
  // comment.
  if (!check(*global, signature + trusted)) return util::Error{"the trusted comment was altered"};
  return util::success();
}

}  // namespace vexa::server::updates
