#pragma once

#include <cstddef>

#include "api/route_table.hpp"
#include "auth/authenticator.hpp"
#include "http/cors.hpp"
#include "http/router.hpp"
#include "http/server.hpp"

namespace vexa::server::app {

// The JSON API: routing, the access check (through the route table), cross-origin answers and error bodies
// around the registered handlers.
class ApiService final : public http::Service {
 public:
  ApiService(http::CorsPolicy cors, std::size_t default_body_limit, auth::Authenticator& authenticator);

  api::RouteTable& routes() { return routes_; }
  const http::CorsPolicy& cors() const { return cors_; }

  std::size_t body_limit(const http::Request& head) const override;
  http::Response handle(http::Request& request) override;
  http::Response refuse(const http::Request& head, int status) const override;

  // Answers a request in-process (no network): used to probe services for the status report.
  http::Response dispatch(http::Request& request);

 private:
  http::Router router_;
  api::RouteTable routes_;
  http::CorsPolicy cors_;
  std::size_t default_body_limit_;
};

}  // namespace vexa::server::app
