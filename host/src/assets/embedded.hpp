#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vexa::host::assets {

// One file of the client bundle as compiled into the executable.
struct EmbeddedFile {
  std::string_view path;        // absolute key inside the bundle, e.g. "/index.html"
  std::string_view compressed;  // Brotli stream
  std::size_t size;             // decompressed length
};

// Defined by the source that embed_files generates from the bundle.
std::span<const EmbeddedFile> embedded_files();
// CSP source expressions ('sha256-...') for the inline scripts of the bundle's HTML files.
std::span<const std::string_view> inline_script_hashes();

}  // namespace vexa::host::assets
