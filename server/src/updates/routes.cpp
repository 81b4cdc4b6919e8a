/*
 * Exposes the Releases folder on two open GET routes: the update feed and package downloads.
 * Releases is captured by reference and must outlive the route table.
 */
#include "updates/routes.hpp"

#include <utility>

#include "http/json.hpp"

namespace vexa::server::updates {

void add_routes(api::RouteTable& routes, const Releases& releases, std::string public_url) {
  routes.add(api::Access::open, "GET", "/updater/latest", [&releases, public_url = std::move(public_url)](http::Request&) {
    auto feed = releases.latest_feed(public_url);
    // With no published release the answer is 204 with an empty body.
    if (!feed) {
      http::Response none;
      none.status = 204;
      return none;
    }
    http::Response r = http::json_response(200, *feed);
    // no-cache makes clients revalidate, so a new release is seen at once.
    r.headers.set("Cache-Control", "no-cache");
    return r;
  });

  routes.add(
      api::Access::open, "GET", "/updater/files/{version}/{file}", [&releases](http::Request& request) {
        auto path =
            releases.package(request.param("version").value_or(""), request.param("file").value_or(""));
        if (!path) return http::error_response(request, 404, "not_found", http::errors::not_found);
        http::Response r;
        r.status = 200;
        r.headers.set("Content-Type", "application/octet-stream");
        // The response carries the file path rather than the file's contents.
        r.file = *path;
        return r;
      });
}

}  // namespace vexa::server::updates
