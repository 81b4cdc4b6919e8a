#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"

namespace vexa::host::channel {

// Reading command arguments with one clear error per wrong or missing member.
Result<std::string> string_arg(const Json& args, std::string_view name);
std::optional<std::string> optional_string_arg(const Json& args, std::string_view name);
Result<std::uint32_t> rid_arg(const Json& args, std::string_view name = "rid");
// The member, or null when absent.
const Json& member(const Json& args, std::string_view name);

}  // namespace vexa::host::channel
