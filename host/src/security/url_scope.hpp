#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/deployment.hpp"
#include "security/url.hpp"

namespace vexa::host::security {

// Which URLs a native command may reach. A rule matches a scheme, a host (exactly, by name) and a port (0:
// the scheme's default only, -1: any).
struct ScopeRule {
  std::string scheme;
  std::string host;
  int port = 0;
};

class UrlScope {
 public:
  explicit UrlScope(std::vector<ScopeRule> rules) : rules_(std::move(rules)) {}

  bool allows(std::string_view url) const;
  bool allows(const Url& url) const;

 private:
  std::vector<ScopeRule> rules_;
};

// The HTTP command's and the updater's scope: the backend as configured, the deployment's further https hosts
// (named one by one), and the local development servers in development builds.
UrlScope http_scope(const config::Deployment& deployment);

// URLs the system's handlers may open for the page: web, mail and telephone addresses.
bool opener_allows(std::string_view url);

}  // namespace vexa::host::security
