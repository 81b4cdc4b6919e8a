#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexa::host {

std::string base64_encode(std::string_view bytes);
// Standard alphabet with padding; nothing for text that is not Base64. Surrounding white space is ignored.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace vexa::host
