/*
 * Wraps libsodium for random bytes, SHA-256, HMAC and equal-length comparison, and builds tokens
 * and UUIDs on top of random_bytes, base64url_encode and hex_encode. crypto_init must have
 * succeeded before the other functions are used.
 */
#include "util/crypto.hpp"

#include <sodium.h>

#include <stdexcept>

namespace vexa::server::util {

void crypto_init() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

Bytes random_bytes(std::size_t count) {
  Bytes out(count);
  randombytes_buf(out.data(), out.size());
  return out;
}

std::string random_token(std::size_t count) {
  Bytes raw = random_bytes(count);
  // The output is unpadded Base64url, so the default 32 bytes give 43 characters and 12 bytes give
  // 16.
  return base64url_encode(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

std::string hex_encode(std::string_view data) {
  // sodium_bin2hex writes a terminating NUL, so one extra byte is allocated and popped off
  // afterwards.
  std::string out(data.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
  out.pop_back();
  return out;
}

std::string sha256(std::string_view data) {
  std::string out(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()),
                     reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return out;
}

Bytes sha256_bytes(std::string_view data) {
  std::string digest = sha256(data);
  return Bytes(digest.begin(), digest.end());
}

std::string hmac_sha256(std::string_view key, std::string_view data) {
  // Any key length other than 32 bytes throws std::invalid_argument instead of producing a digest.
  if (key.size() != crypto_auth_hmacsha256_KEYBYTES) throw std::invalid_argument("HMAC key must be 32 bytes");
  std::string out(crypto_auth_hmacsha256_BYTES, '\0');
  crypto_auth_hmacsha256(reinterpret_cast<unsigned char*>(out.data()),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         reinterpret_cast<const unsigned char*>(key.data()));
  return out;
}

bool equal_in_constant_time(std::string_view a, std::string_view b) {
  // Only this length check takes variable time; inputs of equal length go through sodium_memcmp.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string uuid() {
  Bytes b = random_bytes(16);
  // These lines set the version nibble to 4 and the top two bits of byte 8 to binary 10, the RFC
  // 4122 random form. The hex is then cut into groups of 8-4-4-4-12.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
  std::string hex = hex_encode(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

}  // namespace vexa::server::util
