#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vexa::server::util {

// Writes `content` to a temporary file beside `path` with owner-only access, flushes it to disk and renames
// it into place: readers see the old content or the new one, never a part; secrets are never readable by
// others, not even for a moment.
Status write_file_atomically(const std::filesystem::path& path, std::string_view content);

std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace vexa::server::util
