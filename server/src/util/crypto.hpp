#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/common/base64.hpp"

namespace vexa::server::util {

using Bytes = std::vector<std::uint8_t>;

// Must run once before any other function here (libsodium's set-up). Safe to call again.
void crypto_init();

Bytes random_bytes(std::size_t count);
// URL-safe, unpadded Base64 of `count` random bytes: tokens, ids and codes.
std::string random_token(std::size_t count = 32);

// One Base64 for the whole product: the one the updater and the release tool share.
using vexa::common::base64_decode;  // standard alphabet, padded
using vexa::common::base64_encode;
using vexa::common::base64url_decode;  // URL-safe, unpadded
using vexa::common::base64url_encode;

std::string hex_encode(std::string_view data);

// SHA-256 of `data` (32 raw bytes).
std::string sha256(std::string_view data);
Bytes sha256_bytes(std::string_view data);
// HMAC-SHA-256 with a 32-byte key (32 raw bytes).
std::string hmac_sha256(std::string_view key, std::string_view data);
// Constant-time comparison of two byte strings.
bool equal_in_constant_time(std::string_view a, std::string_view b);

// Random identifier in the familiar 8-4-4-4-12 hexadecimal form (version 4).
std::string uuid();

}  // namespace vexa::server::util
