#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace vexa::host::plugins::updater {

// The program file inside a release package: a gzip-compressed tar archive holding `name` at its top level.
// Nothing else in the archive is used, so its other entries (and their paths) cannot reach the disk.
Result<std::string> extract_program(std::string_view package, std::string_view name);

}  // namespace vexa::host::plugins::updater
