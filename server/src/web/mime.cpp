/*
 * Maps a file name to a Content-Type through a fixed table of lower-case extensions searched in
 * order, falling back to application/octet-stream.
 */
#include "web/mime.hpp"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace vexa::server::web {

std::string_view mime_type(std::string_view file_name) {
  // The 26 in the type must equal the number of entries: a larger count would leave empty pairs,
  // which an empty extension such as the one in "notes." would then match.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 26> table = {{
      {"html", "text/html; charset=utf-8"},
      {"htm", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"txt", "text/plain; charset=utf-8"},
      {"xml", "application/xml"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
      {"mp4", "video/mp4"},
      {"webm", "video/webm"},
  }};
  auto slash = file_name.find_last_of('/');
  // Only the last path segment counts, so a dot in a directory name such as "v1.2/app" is not read
  // as an extension.
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  auto dot = file_name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext;
  // Only the part after the last dot is taken: "site.tar.gz" gives "gz", which is not in the
  // table.
  for (char c : file_name.substr(dot + 1))
    ext.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const auto& [e, type] : table) {
    if (e == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace vexa::server::web
