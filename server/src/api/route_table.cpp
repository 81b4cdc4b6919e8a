/*
 * Registers each route with the router inside a wrapper that runs admit before the handler, and
 * records the route's method, pattern and access in registration order for list().
 */
#include "api/route_table.hpp"

namespace vexa::server::api {

RouteTable::RouteTable(http::Router& router, auth::Authenticator& authenticator)
    : router_(router), authenticator_(authenticator) {}

void RouteTable::add(Access access, std::string method, std::string pattern, Handler handler,
                     http::RouteOptions options) {
  // The wrapper captures the authenticator by reference, so the authenticator must outlive the
  // router's routes. A refusal from admit is returned as is and the handler never runs.
  router_.add(
      method, pattern,
      [access, &authenticator = authenticator_, handler = std::move(handler)](http::Request& request) {
        auto admitted = admit(access, request, authenticator);
        if (auto* refused = std::get_if<http::Response>(&admitted)) return std::move(*refused);
        // Reaching this line means admit produced a Caller, so std::get cannot throw here.
        return handler(request, std::get<Caller>(admitted));
      },
      options);
  list_.push_back({std::move(method), std::move(pattern), access});
}

void RouteTable::add(Access access, std::string method, std::string pattern, http::Handler handler,
                     http::RouteOptions options) {
  // Adapts a handler that ignores the caller by dropping the Caller argument. The route still
  // passes through admit.
  add(
      access, std::move(method), std::move(pattern),
      [handler = std::move(handler)](http::Request& request, const Caller&) { return handler(request); },
      options);
}

}  // namespace vexa::server::api
