/*
 * Indexes the embedded bundle by path and decompresses a file on each load; request_path turns a
 * request URI into the key that load expects.
 */
#include "assets/file_table.hpp"

#include <brotli/decode.h>

#include <cstdint>

#include "vexa/common/mime.hpp"
#include "security/url.hpp"

namespace vexa::host::assets {

FileTable::FileTable(std::span<const EmbeddedFile> files) {
  // Keys and pointers refer into the span, so its storage must outlive the table; for a duplicate
  // path emplace keeps the first entry.
  for (const auto& file : files) index_.emplace(file.path, &file);
}

bool FileTable::contains(std::string_view path) const { return index_.contains(path); }

Result<Asset> FileTable::load(std::string_view path) const {
  const auto found = index_.find(path);
  if (found == index_.end()) return Error{"no embedded file " + std::string(path)};
  const EmbeddedFile& file = *found->second;

  Asset asset;
  asset.body.resize(file.size);
  // Starts as the output capacity and comes back as the bytes written; both success and exactly
  // file.size bytes are required.
  std::size_t decoded = file.size;
  const auto status = BrotliDecoderDecompress(file.compressed.size(),
                                              reinterpret_cast<const std::uint8_t*>(file.compressed.data()),
                                              &decoded, reinterpret_cast<std::uint8_t*>(asset.body.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.size) {
    return Error{"embedded file " + std::string(path) + " is damaged"};
  }
  asset.mime_type = common::mime_type(path);
  // A prefix check, so a type with parameters such as "text/html; charset=utf-8" also counts as
  // HTML.
  asset.is_html = asset.mime_type.starts_with("text/html");
  return asset;
}

std::optional<std::string> request_path(std::string_view uri, std::string_view origin) {
  const auto url = security::parse_url(uri);
  // Parsing the origin plus "/" gives an origin to compare with; a URI with another scheme, host
  // or port, or one carrying user info, gives nothing.
  const auto expected = security::parse_url(std::string(origin) + "/");
  if (!url || !expected || url->has_userinfo || url->origin() != expected->origin()) return std::nullopt;
  auto path = security::percent_decode(url->path);
  if (!path) return std::nullopt;
  // An undecodable path yields nothing, and an empty or root path maps to the index page.
  if (path->empty() || *path == "/") return std::string("/index.html");
  return path;
}

}  // namespace vexa::host::assets
