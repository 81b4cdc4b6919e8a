#include "security/url_scope.hpp"

#include <algorithm>

namespace vexa::host::security {

namespace {

bool host_matches(std::string_view pattern, std::string_view host) { return host == pattern; }

}  // namespace

bool UrlScope::allows(std::string_view text) const {
  const auto url = parse_url(text);
  return url && allows(*url);
}

bool UrlScope::allows(const Url& url) const {
  // Credentials in the address are refused: they make a host easy to misread.
  if (!url.has_authority || url.has_userinfo || url.host.empty()) return false;
  return std::any_of(rules_.begin(), rules_.end(), [&url](const ScopeRule& rule) {
    if (rule.scheme != url.scheme || !host_matches(rule.host, url.host)) return false;
    if (rule.port == -1) return true;
    const int wanted = rule.port == 0 ? default_port(rule.scheme) : rule.port;
    return url.port == wanted;
  });
}

UrlScope http_scope(const config::Deployment& deployment) {
  std::vector<ScopeRule> rules;
  if (const auto backend = parse_url(deployment.backend_url)) {
    rules.push_back({backend->scheme, backend->host, backend->port});
  }
  // Each further host by its name: a shared parent domain may hold hosts that are not the product's.
  for (const auto host : deployment.http_hosts) rules.push_back({"https", std::string(host), 0});
  if (deployment.development_build) {
    for (const auto server : deployment.development_servers) {
      if (const auto url = parse_url(server)) rules.push_back({url->scheme, url->host, url->port});
    }
  }
  return UrlScope(std::move(rules));
}

bool opener_allows(std::string_view text) {
  const auto url = parse_url(text);
  if (!url) return false;
  if (url->scheme == "http" || url->scheme == "https") return url->has_authority && !url->host.empty();
  return (url->scheme == "mailto" || url->scheme == "tel") && !url->path.empty();
}

}  // namespace vexa::host::security
