/*
 * Adds the two open routes: /health answers ok with VEXA_VERSION, and /status/{group} runs the
 * named group's probes through dispatch.
 */
#include "status/routes.hpp"

namespace vexa::server::status {

void add_routes(api::RouteTable& routes, const Dispatch& dispatch) {
  routes.add(api::Access::open, "GET", "/health", [](http::Request&) {
    return http::json_response(200, http::Json{{"ok", true}, {"version", VEXA_VERSION}});
  });

  // dispatch is copied into the handler. A group id not in groups() answers 404, and a missing
  // parameter becomes empty text, which matches no group.
  routes.add(api::Access::open, "GET", "/status/{group}", [dispatch](http::Request& request) {
    std::string id = request.param("group").value_or("");
    for (const auto& group : groups()) {
      if (group.id == id) {
        http::Response r = http::json_response(200, check(group, dispatch));
        // no-store keeps caches from serving an old result, so each read runs the probes again.
        r.headers.set("Cache-Control", "no-store");
        return r;
      }
    }
    return http::error_response(request, 404, "not_found", http::errors::not_found);
  });
}

}  // namespace vexa::server::status
