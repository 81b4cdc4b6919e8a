#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "http/server.hpp"

namespace vexa::server::web {

// Where a request path leads inside the web root.
struct Resolution {
  enum class Kind {
    file,       // an existing file under the root
    fallback,   // not a file path ("/settings"): the single-page app's index.html answers
    not_found,  // a file path ("/x.js") that does not exist
    forbidden,  // leaves the root ("..", encoded separators, links pointing outside)
  };
  Kind kind;
  std::filesystem::path file;  // set for `file` and `fallback`
};

// `root` must be canonical. `raw_path` is the request path, still percent-encoded.
Resolution resolve(const std::filesystem::path& root, std::string_view raw_path);

// Serves the web build: GET and HEAD of files under the root, index.html for app routes.
// HTML files carry the web build's content security policy.
class StaticSite final : public http::Service {
 public:
  explicit StaticSite(const std::filesystem::path& root);

  // Origins the pages may connect to besides the site itself (the API). Set before serving starts.
  void allow_connections_to(std::vector<std::string> origins) { connect_sources_ = std::move(origins); }

  std::size_t body_limit(const http::Request& head) const override;
  http::Response handle(http::Request& request) override;
  http::Response refuse(const http::Request& head, int status) const override;

 private:
  std::filesystem::path root_;
  std::vector<std::string> connect_sources_;
};

}  // namespace vexa::server::web
