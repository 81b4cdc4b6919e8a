#pragma once

#include <functional>
#include <string>
#include <vector>

#include "api/access.hpp"
#include "auth/authenticator.hpp"
#include "http/router.hpp"

namespace vexa::server::api {

// A route's handler gets the caller the access check admitted: for signed-in and admin routes always a
// signed-in user (except a status probe on a signed-in route), for optional sign-in perhaps one, for open
// routes nobody.
using Handler = std::function<http::Response(http::Request&, const Caller&)>;

struct RouteInfo {
  std::string method;
  std::string pattern;
  Access access;
};

// Where every module registers its routes (from `<module>/routes.cpp`, in one `add_routes`). Each route
// states its access here; the check runs before the handler, so no handler reads tokens itself.
class RouteTable {
 public:
  RouteTable(http::Router& router, auth::Authenticator& authenticator);

  void add(Access access, std::string method, std::string pattern, Handler handler,
           http::RouteOptions options = {});
  // For a handler whose answer does not depend on who is calling (the access is still checked).
  void add(Access access, std::string method, std::string pattern, http::Handler handler,
           http::RouteOptions options = {});

  // Every route registered so far, in order.
  const std::vector<RouteInfo>& list() const { return list_; }

 private:
  http::Router& router_;
  auth::Authenticator& authenticator_;
  std::vector<RouteInfo> list_;
};

}  // namespace vexa::server::api
