#pragma once

#include <functional>

#include "api/route_table.hpp"
#include "http/server.hpp"

namespace vexa::server::dev {

// Diagnostics for development builds and tests (never in a normal run):
//   GET /dev/events?count=N&interval_ms=M  an event stream of N events {"seq": i} (0: endless), then [DONE]
//   GET /dev/sleep?ms=N                    answers after N ms (at most 60000)
//   GET /dev/stats                         {"connections", "streams"} open right now
//   GET /dev/routes                        [{method, path, access}]: every route this server has
//   GET /dev/caller/{open|optional-sign-in|signed-in|admin}
//                                          {signedIn, userId, role} as a route of that access sees the caller
void add_routes(api::RouteTable& routes, std::function<http::Server::Stats()> stats);

}  // namespace vexa::server::dev
