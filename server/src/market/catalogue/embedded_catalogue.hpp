#pragma once

#include <optional>
#include <string_view>

namespace vexa::server::market {

// The reference catalogue files, compiled into the program by the build (generated source).
std::optional<std::string_view> embedded_catalogue_file(std::string_view name);

}  // namespace vexa::server::market
