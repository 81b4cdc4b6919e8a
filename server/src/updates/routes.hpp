#pragma once

#include <string>

#include "api/route_table.hpp"
#include "updates/releases.hpp"

namespace vexa::server::updates {

// GET /updater/latest (204 when nothing is published) and GET /updater/files/{version}/{file}.
void add_routes(api::RouteTable& routes, const Releases& releases, std::string public_url);

}  // namespace vexa::server::updates
