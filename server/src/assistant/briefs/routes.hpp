#pragma once

#include "api/route_table.hpp"
#include "assistant/briefs/briefs.hpp"

namespace vexa::server::assistant::briefs {

// GET /briefing/morning/latest, PUT /briefing/morning/config, POST /briefing/morning/generate.
void add_routes(api::RouteTable& routes, Briefs& briefs);

}  // namespace vexa::server::assistant::briefs
