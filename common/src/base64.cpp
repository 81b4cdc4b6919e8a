/*
 * Base64 in two alphabets on top of libsodium: two shared helpers take the libsodium variant, and
 * the public functions pick either the standard padded form or the URL-safe unpadded one. Only
 * base64_decode trims white space from both ends before decoding. The URL form passes its text
 * through unchanged, so any space in it makes decoding fail.
 */
#include "vexa/common/base64.hpp"

#include <sodium.h>

namespace vexa::common {

namespace {

bool is_space(char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; }

std::string encode(std::string_view bytes, int variant) {
  // Empty input gives empty text without calling libsodium.
  if (bytes.empty()) return "";
  // The length libsodium reports includes a terminating NUL, so 3 bytes get 4 characters plus 1.
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    variant);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::optional<std::string> decode(std::string_view text, int variant) {
  // This leaves room for every decoded byte: "Zm9v" (4 characters) gets 6 bytes, then shrinks to
  // the 3 actually decoded.
  std::string out(text.size() * 3 / 4 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Requiring libsodium to stop exactly at the text's end turns an unparsed tail into a failure
  // instead of a shorter result.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &length, &end, variant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

}  // namespace

std::string base64_encode(std::string_view bytes) { return encode(bytes, sodium_base64_VARIANT_ORIGINAL); }

std::optional<std::string> base64_decode(std::string_view text) {
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  return decode(text, sodium_base64_VARIANT_ORIGINAL);
}

std::string base64url_encode(std::string_view bytes) {
  return encode(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::optional<std::string> base64url_decode(std::string_view text) {
  return decode(text, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

}  // namespace vexa::common
