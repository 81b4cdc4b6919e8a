#pragma once

#include <string_view>

namespace vexa::host::assets {

// MIME type by file extension (case-insensitive); "application/octet-stream" when unknown.
std::string_view mime_type_for(std::string_view path);

}  // namespace vexa::host::assets
