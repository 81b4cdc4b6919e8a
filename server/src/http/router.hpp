#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"

namespace vexa::server::http {

using Handler = std::function<Response(Request&)>;

inline constexpr std::size_t default_body_limit = 1024 * 1024;

struct RouteOptions {
  std::size_t body_limit = default_body_limit;
};

// Maps a method and a path pattern ("/auth/{provider}/poll") to a handler.
// A "{name}" segment matches one non-empty path segment and is handed to the handler percent-decoded.
class Router {
 public:
  void add(std::string method, const std::string& pattern, Handler handler, RouteOptions options = {});

  struct Match {
    const Handler* handler = nullptr;
    const RouteOptions* options = nullptr;
    std::vector<std::pair<std::string, std::string>> params;
    // When the path exists under other methods only (405 with Allow).
    std::vector<std::string> allowed_methods;
  };

  // `path` is still percent-encoded; a segment that does not decode does not match a parameter.
  Match match(std::string_view method, std::string_view path) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
    RouteOptions options;
  };
  std::vector<Route> routes_;
};

}  // namespace vexa::server::http
