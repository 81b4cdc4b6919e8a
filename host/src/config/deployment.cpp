#include "config/deployment.hpp"

namespace vexa::host::config {

namespace {

// The values come from the build (host/CMakeLists.txt cache entries) so that pointing the product at another
// backend is a rebuild, never a file the user can edit. This repository ships the local deployment: the
// backend and the web build run on this machine and no outside service is configured, so their adapters stay
// off.
#ifndef VEXA_BACKEND_URL
#define VEXA_BACKEND_URL "http://127.0.0.1:3001"
#endif
#ifndef VEXA_WEB_DEV_URL
#define VEXA_WEB_DEV_URL "http://127.0.0.1:3002"
#endif
#ifndef VEXA_DEVELOPMENT_BUILD
#define VEXA_DEVELOPMENT_BUILD 1
#endif
// Public half only; the secret key that signs releases never enters the repository.
#ifndef VEXA_UPDATER_PUBLIC_KEY
#define VEXA_UPDATER_PUBLIC_KEY ""
#endif

const Deployment kDeployment{
    .backend_url = VEXA_BACKEND_URL,
    .development_servers = {"http://127.0.0.1:3001", VEXA_WEB_DEV_URL},
    .development_build = VEXA_DEVELOPMENT_BUILD != 0,
    .error_reporting_ingest = "",
    .analytics_sources = {},
    .chart_widget_frame_sources = {},
    .updater_public_key = VEXA_UPDATER_PUBLIC_KEY,
};

}  // namespace

const Deployment& deployment() { return kDeployment; }

}  // namespace vexa::host::config
