#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace vexa::host::plugins::updater {

struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

// A public key as the build settings hold it: the Base64 of the whole minisign public key file, the file's
// text itself, or just its key line ("RW...").
Result<MinisignKey> parse_public_key(std::string_view text);

// Checks a minisign signature (the Base64 of the signature file, or the file's text) of `data`: the key id,
// the signature over the data (prehashed "ED" or plain "Ed") and the signature over the trusted comment.
Status verify_signature(const MinisignKey& key, std::string_view data, std::string_view signature);

}  // namespace vexa::host::plugins::updater
