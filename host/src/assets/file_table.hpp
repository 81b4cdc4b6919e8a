#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "assets/embedded.hpp"
#include "common/result.hpp"

namespace vexa::host::assets {

struct Asset {
  std::string body;
  std::string_view mime_type;
  bool is_html = false;
};

// The client bundle as served under the host's own origin: exact path lookup, Brotli decompression on demand.
class FileTable {
 public:
  explicit FileTable(std::span<const EmbeddedFile> files);

  bool contains(std::string_view path) const;
  // The decompressed file; an error when the path is unknown or the stored stream is damaged.
  Result<Asset> load(std::string_view path) const;
  std::size_t size() const { return index_.size(); }

 private:
  std::unordered_map<std::string_view, const EmbeddedFile*> index_;
};

// The table key for a request to `origin` ("scheme://host"): the percent-decoded path without query and
// fragment, "/" meaning "/index.html". Nothing when the URI belongs to another origin or is malformed.
std::optional<std::string> request_path(std::string_view uri, std::string_view origin);

}  // namespace vexa::host::assets
