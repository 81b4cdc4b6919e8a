/*
 * Exposes the deep links this process was launched with and forwards those a later launch hands
 * over, filtering both through deep_links_only.
 */
#include "plugins/deep_link/deep_link_plugin.hpp"

#include <cstdio>

#include "config/app_info.hpp"
#include "security/url.hpp"

namespace vexa::host::plugins::deep_link {

std::vector<std::string> deep_links_only(const std::vector<std::string>& urls) {
  std::vector<std::string> out;
  for (const auto& url : urls) {
    const auto parsed = security::parse_url(url);
    // A URL must parse, name an authority or a non-empty path, use the deep-link scheme and be at
    // most 4096 bytes; a URL with only a scheme is dropped.
    const bool has_target = parsed && (parsed->has_authority || !parsed->path.empty());
    if (has_target && parsed->scheme == config::kDeepLinkScheme && url.size() <= 4096) out.push_back(url);
  }
  return out;
}

void DeepLinkPlugin::attach(channel::Router& router, HostServices& host) {
  router.add("deep-link", "get_current", [&host](const Json&, const channel::Reply& reply) {
    const auto urls = deep_links_only(host.launch_urls());
    // No surviving links resolve to null rather than to an empty list.
    if (urls.empty()) return reply.resolve(nullptr);
    reply.resolve(urls);
  });

  host.on_deep_links([&host](const std::vector<std::string>& urls) {
    const auto links = deep_links_only(urls);
    std::fprintf(stderr, "vexa-terminal: %zu deep link(s) handed over by another launch\n", links.size());
    (void)host.windows().set_focus("main");
    if (!links.empty()) host.events().emit(kNewUrlEvent, links);
  });
}

}  // namespace vexa::host::plugins::deep_link
