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

}  // namespace vexa::common
