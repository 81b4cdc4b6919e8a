#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace vexa::host::fs {

// Replaces `path` with `content` so that a reader sees the old file or the new one, never a mix, also after a
// crash or power loss: a temporary file in the same folder, written, flushed to disk, renamed over the
// target, and the folder flushed. The new file gets `mode` whatever the old one had.
Status write_atomically(const std::filesystem::path& path, std::string_view content, unsigned mode = 0600);

// The whole file; an error (with the system's reason) when it cannot be read.
Result<std::string> read_file(const std::filesystem::path& path);

// Creates the folder and its parents with owner-only access where they are missing.
Status ensure_private_dir(const std::filesystem::path& path);

}  // namespace vexa::host::fs
