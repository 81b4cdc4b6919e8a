#pragma once

#include <functional>

#include "http/router.hpp"
#include "http/server.hpp"

namespace vexa::server::dev {

// Diagnostics for development builds and tests (never in a normal run):
//   GET /dev/events?count=N&interval_ms=M  an event stream of N events {"seq": i} (0: endless), then [DONE]
//   GET /dev/sleep?ms=N                    answers after N ms (at most 60000)
//   GET /dev/stats                         {"connections", "streams"} open right now
void add_routes(http::Router& router, std::function<http::Server::Stats()> stats);

}  // namespace vexa::server::dev
