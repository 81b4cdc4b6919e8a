#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/deployment.hpp"
#include "security/url.hpp"

namespace vexa::host::security {

// Which URLs a native command may reach. A rule matches a scheme, a host (exact, or "*.domain" for the domain
// and every subdomain of it) and a port (0: the scheme's default only, -1: any).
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

// The HTTP command's scope: the backend host and every subdomain of its domain over https, the backend
// itself as configured, and the local development servers in development builds.
UrlScope http_scope(const config::Deployment& deployment);

// URLs the system's handlers may open for the page: web, mail and telephone addresses.
bool opener_allows(std::string_view url);

}  // namespace vexa::host::security
