#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"

namespace vexa::server::http {

// Cross-origin answers for the pages allowed to call the API from a browser engine:
// the desktop host's own origin and the web build's origin(s).
class CorsPolicy {
 public:
  explicit CorsPolicy(std::vector<std::string> allowed_origins);

  bool allows(std::string_view origin) const;
  const std::vector<std::string>& origins() const { return origins_; }

  static bool is_preflight(const Request& request);
  // 204 with the allow headers for a listed origin; 403 otherwise.
  Response preflight(const Request& request) const;
  // Adds the allow-origin header to an actual response when the request's origin is listed.
  void decorate(const Request& request, Response& response) const;

 private:
  std::vector<std::string> origins_;
};

}  // namespace vexa::server::http
