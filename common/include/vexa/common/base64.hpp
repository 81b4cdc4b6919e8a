#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexa::common {

// Standard alphabet with padding, the form minisign files and the update feed use.
std::string base64_encode(std::string_view bytes);
// Nothing for text that is not Base64. White space around the text (a line break at the end of a file) is
// ignored; white space inside it is not.
std::optional<std::string> base64_decode(std::string_view text);

// URL-safe alphabet without padding, the form of tokens and ids that travel in URLs and headers. Decoding is
// strict: nothing for any character outside the alphabet, white space included.
std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace vexa::common
