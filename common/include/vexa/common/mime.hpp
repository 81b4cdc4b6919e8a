#pragma once

#include <string_view>

namespace vexa::common {

// Content type for a file name or path, by its extension (case-insensitive); "application/octet-stream" when
// unknown. Text types carry their charset.
std::string_view mime_type(std::string_view path);

}  // namespace vexa::common
