#pragma once

#include "api/route_table.hpp"
#include "appconfig/dismissal_store.hpp"
#include "appconfig/remote_config.hpp"
#include "util/clock.hpp"

namespace vexa::server::appconfig {

// GET /app/config and POST /app/announcement/{id}/dismiss.
void add_routes(api::RouteTable& routes, SettingsFile& settings, DismissalStore& dismissals,
                util::Clock clock);

}  // namespace vexa::server::appconfig
