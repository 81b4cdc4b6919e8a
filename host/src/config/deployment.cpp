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
// Further https hosts, separated by commas ("cdn.vexa.example,eu.api.vexa.example").
#ifndef VEXA_HTTP_HOSTS
#define VEXA_HTTP_HOSTS ""
#endif
// The Apple authorization page the client opens in the sign-in window (the client's
// VEXA_APPLE_AUTHORIZE_URL).
#ifndef VEXA_APPLE_AUTHORIZE_URL
#define VEXA_APPLE_AUTHORIZE_URL ""
#endif
// Public half only; the secret key that signs releases never enters the repository.
#ifndef VEXA_UPDATER_PUBLIC_KEY
#define VEXA_UPDATER_PUBLIC_KEY ""
#endif

std::vector<std::string_view> split_list(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (!item.empty()) out.push_back(item);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

const Deployment kDeployment{
    .backend_url = VEXA_BACKEND_URL,
    .http_hosts = split_list(VEXA_HTTP_HOSTS),
    .development_servers = {"http://127.0.0.1:3001", VEXA_WEB_DEV_URL},
    .development_build = VEXA_DEVELOPMENT_BUILD != 0,
    .error_reporting_ingest = "",
    .analytics_sources = {},
    .chart_widget_frame_sources = {},
    .apple_authorize_url = VEXA_APPLE_AUTHORIZE_URL,
    .updater_public_key = VEXA_UPDATER_PUBLIC_KEY,
};

}  // namespace

const Deployment& deployment() { return kDeployment; }

}  // namespace vexa::host::config
