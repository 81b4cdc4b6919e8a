#pragma once

#include "appconfig/dismissal_store.hpp"
#include "appconfig/remote_config.hpp"
#include "auth/accounts.hpp"
#include "http/router.hpp"
#include "util/clock.hpp"

namespace vexa::server::appconfig {

// GET /app/config and POST /app/announcement/{id}/dismiss.
void add_routes(http::Router& router, SettingsFile& settings, DismissalStore& dismissals,
                auth::Authenticator& authenticator, util::Clock clock);

}  // namespace vexa::server::appconfig
