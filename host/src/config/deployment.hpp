#pragma once

#include <string_view>
#include <vector>

namespace vexa::host::config {

// Where this build of the product talks to. Every host name the host allows (content security policy, the
// HTTP command's URL scope, the update feed) comes from here and nowhere else.
struct Deployment {
  // Backend base URL: an origin without a trailing slash.
  std::string_view backend_url;
  // Further hosts the HTTP command and the updater may reach over https, each by its exact name (a host that
  // serves the update packages, a second API host). A whole domain is never allowed: hosts under it that are
  // not the product's would receive the page's requests.
  std::vector<std::string_view> http_hosts;
  // Local servers used while developing (backend and web build); allowed only in development builds.
  std::vector<std::string_view> development_servers;
  bool development_build = false;
  // Error-reporting ingest origin; empty while error reporting is off.
  std::string_view error_reporting_ingest;
  // Analytics and push sources for connect-src (wildcard hosts allowed); empty while they are off.
  std::vector<std::string_view> analytics_sources;
  // Chart-widget provider's frame sources; empty while the widgets are off (the own charts are used instead).
  std::vector<std::string_view> chart_widget_frame_sources;
  // The Apple sign-in provider's authorization page, which the sign-in window opens; empty: the backend's
  // local stand-in sign-in page (development deployments, this repository).
  std::string_view apple_authorize_url;
  // minisign public key (the whole key line, base64) that every downloaded update must be signed with.
  std::string_view updater_public_key;
};

// The deployment compiled into this executable.
const Deployment& deployment();

}  // namespace vexa::host::config
