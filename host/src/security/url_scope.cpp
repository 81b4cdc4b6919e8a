#include "security/url_scope.hpp"

#include <algorithm>
#include <cctype>

namespace vexa::host::security {

namespace {

bool is_ip_literal(std::string_view host) {
  return host.starts_with('[') ||
         std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

bool host_matches(std::string_view pattern, std::string_view host) {
  if (pattern.starts_with("*.")) {
    const std::string_view domain = pattern.substr(2);
    return host == domain || (host.size() > domain.size() + 1 && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
  }
  return host == pattern;
}

// The domain whose subdomains belong to the backend: "api.vexa.example" -> "vexa.example". A two-label host
// is its own domain; addresses and single labels have none.
std::string backend_domain(std::string_view host) {
  if (is_ip_literal(host)) return "";
  const auto dots = std::count(host.begin(), host.end(), '.');
  if (dots == 0) return "";
  if (dots == 1) return std::string(host);
  return std::string(host.substr(host.find('.') + 1));
}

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
    if (const auto domain = backend_domain(backend->host); !domain.empty()) {
      rules.push_back({"https", "*." + domain, 0});
    }
  }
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
