#pragma once

#include "api/route_table.hpp"
#include "status/status.hpp"

namespace vexa::server::status {

// GET /health and GET /status/{group}; `dispatch` answers the probes inside the process.
void add_routes(api::RouteTable& routes, const Dispatch& dispatch);

}  // namespace vexa::server::status
