#pragma once

#include <string_view>

namespace vexa::server::web {

// Content type for a file name, by its extension (case-insensitive); "application/octet-stream" when unknown.
std::string_view mime_type(std::string_view file_name);

}  // namespace vexa::server::web
