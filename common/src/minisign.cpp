/*
 * Builds and reads the minisign key and signature files with libsodium's Ed25519 and BLAKE2b. Each
 * file is split into non-empty lines; its second line is the Base64 of a fixed-size binary record,
 * sliced at fixed offsets. sign makes two detached signatures: one over the BLAKE2b-512 digest of
 * the data, and one over that signature's bytes followed by the trusted comment. verify rebuilds
 * both messages in the same order. Inputs may arrive as file text or as the Base64 of that text;
 * unwrap reduces both forms to file text.
 */
#include "vexa/common/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vexa/common/base64.hpp"

namespace vexa::common::minisign {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

bool sodium_ready() {
  // The static runs sodium_init once, on the first call. verify refuses to go on if it failed.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The file's lines, without line ends and without empty lines.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Dropping the "\r" and skipping empty lines keeps line indices the same for CRLF files and
    // for files with blank lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// A file's text as given, or the text its Base64 wraps.
std::string unwrap(std::string_view text) {
  // Text with the marker is already a file. Otherwise it is decoded only if the result has the
  // marker. Anything else, such as a bare key line, passes through unchanged.
  if (text.find(kUntrusted) != std::string_view::npos) return std::string(text);
  if (auto decoded = base64_decode(text); decoded && decoded->find(kUntrusted) != std::string::npos) {
    return *decoded;
  }
  return std::string(text);
}

// The size picks the digest length: 64 for signed data, 32 for the secret key checksum.
std::string blake2b(std::string_view data, std::size_t size) {
  std::string out(size, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
  return out;
}

std::string id_bytes(const KeyId& id) { return std::string(id.begin(), id.end()); }

bool signed_by(const PublicKey& key, std::string_view signature, std::string_view message) {
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     key.key.data()) == 0;
}

}  // namespace

std::string key_id_text(const KeyId& key_id) {
  // minisign shows the id as a little-endian 64-bit number.
  char out[17];
  // The bytes are printed from the last to the first, so id bytes 01 02 … 08 print as
  // "0807060504030201". Each snprintf writes two digits and a NUL, which the next digit
  // overwrites.
  for (int i = 0; i < 8; ++i) std::snprintf(out + 2 * i, 3, "%02X", key_id[7 - i]);
  return std::string(out, 16);
}

KeyPair generate_key_pair() {
  sodium_ready();
  KeyPair pair;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  // The key id is 8 random bytes, not derived from the key.
  randombytes_buf(pair.key_id.data(), pair.key_id.size());
  pair.public_key.assign(reinterpret_cast<char*>(pk), sizeof pk);
  pair.secret_key.assign(reinterpret_cast<char*>(sk), sizeof sk);
  // The stack copy of the secret key is wiped once the pair holds it.
  sodium_memzero(sk, sizeof sk);
  return pair;
}

PublicKey public_half(const KeyPair& pair) {
  PublicKey key;
  key.key_id = pair.key_id;
  // Copies at most 32 bytes, so a shorter public_key leaves the rest of the key zero.
  std::copy_n(pair.public_key.begin(), std::min<std::size_t>(pair.public_key.size(), 32), key.key.begin());
  return key;
}

std::string public_key_file(const KeyPair& pair) {
  const std::string raw = "Ed" + id_bytes(pair.key_id) + pair.public_key;
  return "untrusted comment: minisign public key " + key_id_text(pair.key_id) + "\n" + base64_encode(raw) +
         "\n";
}

std::string secret_key_file(const KeyPair& pair) {
  // The id and the 64-byte secret key; the checksum is taken over "Ed" followed by these.
  const std::string keynum_and_key = id_bytes(pair.key_id) + pair.secret_key;
  const std::string checksum = blake2b("Ed" + keynum_and_key, 32);
  // Signature algorithm, no KDF ("\0\0", so salt and limits stay unused), checksum algorithm.
  const std::string raw = std::string("Ed") + std::string("\0\0", 2) + "B2" + std::string(32, '\0') +
                          std::string(8, '\0') + std::string(8, '\0') + keynum_and_key + checksum;
  // The record is 2+2+2+32+8+8+8+64+32 = 158 bytes. parse_secret_key_file expects exactly that
  // size and those offsets.
  return "untrusted comment: minisign secret key (unencrypted) " + key_id_text(pair.key_id) + "\n" +
         base64_encode(raw) + "\n";
}

Result<KeyPair> parse_secret_key_file(std::string_view text) {
  const auto l = lines(text);
  if (l.size() < 2) return Error{"not a minisign secret key file"};
  // The key is the second non-empty line; the first is the comment.
  const auto raw = base64_decode(l[1]);
  if (!raw || raw->size() != 158 || raw->compare(0, 2, "Ed") != 0) return Error{"not a minisign secret key"};
  if (raw->compare(2, 2, std::string("\0\0", 2)) != 0) {
    return Error{"the secret key is password-protected; use an unencrypted key for release signing"};
  }
  // 2+2+2+32+8+8 = 54 bytes come before the id and the key, which span 72 bytes up to the checksum
  // at 126.
  const std::string keynum_and_key = raw->substr(54, 72);
  // minisign leaves the checksum of an unencrypted key empty (zeros); ours carry one.
  const std::string checksum = raw->substr(126, 32);
  // An all-zero checksum is accepted without a check. Any other checksum must match.
  if (checksum != std::string(32, '\0') && blake2b("Ed" + keynum_and_key, 32) != checksum) {
    return Error{"the secret key is damaged"};
  }
  KeyPair pair;
  std::copy_n(keynum_and_key.begin(), 8, pair.key_id.begin());
  pair.secret_key = keynum_and_key.substr(8, 64);
  // The public key is the last 32 bytes of the libsodium secret key.
  pair.public_key = pair.secret_key.substr(32, 32);
  return pair;
}

Result<PublicKey> parse_public_key(std::string_view text) {
  const std::string file = unwrap(text);
  std::string_view key_line;
  // The key line is the first line that is not a comment. This serves all three forms: a whole
  // file, the Base64 of one, or a bare key line.
  for (const auto line : lines(file)) {
    if (!line.starts_with(kUntrusted)) {
      key_line = line;
      break;
    }
  }
  const auto raw = base64_decode(key_line);
  // "Ed", the 8-byte id and the 32-byte key make 42 bytes.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return Error{"not a minisign public key"};
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

std::string sign(const KeyPair& pair, std::string_view data, std::string_view trusted_comment) {
  sodium_ready();
  const auto detached = [&pair](std::string_view message) {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(pair.secret_key.data()));
    return signature;
  };
  // Signing the digest rather than the data gives the "ED" form that verify hashes before
  // checking.
  const std::string signature = detached(blake2b(data, 64));
  // The comment signature covers the data signature too, so a comment cannot be moved to another
  // file's signature.
  const std::string global = detached(signature + std::string(trusted_comment));
  return "untrusted comment: signature from vexa-release secret key\n" +
         base64_encode("ED" + id_bytes(pair.key_id) + signature) + "\n" + std::string(kTrusted) +
         std::string(trusted_comment) + "\n" + base64_encode(global) + "\n";
}

Result<std::string> verify(const PublicKey& key, std::string_view data, std::string_view signature) {
  if (!sodium_ready()) return Error{"the signature library failed to start"};
  const std::string file = unwrap(signature);
  const auto l = lines(file);
  // Four lines are needed: a comment, the signature, the trusted comment and its signature.
  if (l.size() < 4 || !l[0].starts_with(kUntrusted) || !l[2].starts_with(kTrusted)) {
    return Error{"not a minisign signature"};
  }
  const auto raw = base64_decode(l[1]);
  const auto global = base64_decode(l[3]);
  // "ED" or "Ed", the id and a 64-byte signature make 74 bytes; the comment signature is 64 bytes
  // on its own.
  if (!raw || raw->size() != 74 || !global || global->size() != 64) return Error{"not a minisign signature"};
  const std::string algorithm = raw->substr(0, 2);
  if (algorithm != "ED" && algorithm != "Ed") return Error{"the signature uses an unknown algorithm"};
  // A key id mismatch is reported before any cryptographic check, with a message of its own.
  if (raw->compare(2, 8, id_bytes(key.key_id)) != 0) {
    return Error{"the signature is made with another key than the configured one"};
  }
  const std::string data_signature = raw->substr(10, 64);
  // "ED" signs the BLAKE2b-512 digest; "Ed" signs the data itself.
  const std::string message = algorithm == "ED" ? blake2b(data, 64) : std::string(data);
  if (!signed_by(key, data_signature, message)) return Error{"the signature does not match the file"};
  std::string comment(l[2].substr(kTrusted.size()));
  // Same message as in sign: the data signature's bytes, then the comment without its "trusted
  // comment: " prefix.
  if (!signed_by(key, *global, data_signature + comment)) {
    return Error{"the signature's trusted comment was altered"};
  }
  return comment;
}

std::map<std::string, std::string, std::less<>> comment_fields(std::string_view trusted_comment) {
  std::map<std::string, std::string, std::less<>> fields;
  for (;;) {
    const auto tab = trusted_comment.find('\t');
    const std::string_view field = trusted_comment.substr(0, tab);
    // Splits at the first colon only, so "file:a:b.tar.gz" keeps "a:b.tar.gz". A field with an
    // empty name (":x") is skipped, and emplace leaves a repeated name's first value in place.
    if (const auto colon = field.find(':'); colon != std::string_view::npos && colon > 0) {
      fields.emplace(std::string(field.substr(0, colon)), std::string(field.substr(colon + 1)));
    }
    // An empty comment yields one empty field with no colon, so the map stays empty.
    if (tab == std::string_view::npos) return fields;
    trusted_comment.remove_prefix(tab + 1);
  }
}

std::string release_comment(std::int64_t timestamp, std::string_view file, std::string_view version) {
  // release_comment(1, "p.tar.gz", "1.0.31") gives "timestamp:1\tfile:p.tar.gz\tversion:1.0.31".
  return "timestamp:" + std::to_string(timestamp) + "\tfile:" + std::string(file) +
         "\tversion:" + std::string(version);
}

}  // namespace vexa::common::minisign
