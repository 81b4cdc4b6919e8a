/*
 * Opens allowed URLs and folders through the desktop's handlers, and at attach injects a page
 * script that routes certain link clicks to open_url. Both commands check their argument natively,
 * reply null on success and reject with the opener's message when it fails.
 */
#include "plugins/opener/opener_plugin.hpp"

#include <filesystem>

#include "channel/args.hpp"
#include "channel/page_script.hpp"
#include "security/url_scope.hpp"

namespace vexa::host::plugins::opener {

// The handler ignores clicks other than the primary button or with Meta or Alt, finds an anchor
// with an href through composedPath so links inside shadow roots count, and acts only on target
// "_blank" or Ctrl/Shift clicks whose resolved protocol is http, https, mailto or tel.
std::string link_click_script() {
  // Registered on the window, last in the bubbling order, so that the page's own handlers run first and a
  // click they cancelled is left alone.
  std::string script = R"js((() => {
  'use strict';
  const host = window.@GLOBAL@;
  if (!host) return;
  const external = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find((node) => node instanceof HTMLAnchorElement && node.href);
    if (!anchor) return;
    if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(anchor.href, document.baseURI);
    } catch {
      return;
    }
    if (!external.has(url.protocol)) return;
    event.preventDefault();
    host.invoke('plugin:opener|open_url', { url: url.href }).catch((error) => console.error(error));
  });
})();
)js";
  const std::string marker = "@GLOBAL@";
  // Only the first occurrence is replaced; the marker appears once, where the script names the
  // command channel's global object.
  script.replace(script.find(marker), marker.size(), channel::kGlobalName);
  return script;
}

void OpenerPlugin::attach(channel::Router& router, HostServices& host) {
  host.add_page_script(link_click_script());

  router.add("opener", "open_url", [&host](const Json& args, const channel::Reply& reply) {
    auto url = channel::string_arg(args, "url");
    if (!url) return reply.reject(url.error().message);
    // This check applies to every caller of the command, not only to the injected script.
    if (!security::opener_allows(*url))
      return reply.reject("url not allowed on the configured scope: " + *url);
    if (auto opened = host.opener().open_uri(*url); !opened) return reply.reject(opened.error().message);
    reply.resolve(nullptr);
  });

  router.add("opener", "reveal_item_in_dir", [&host](const Json& args, const channel::Reply& reply) {
    auto path = channel::string_arg(args, "path");
    if (!path) return reply.reject(path.error().message);
    const std::filesystem::path item(*path);
    std::error_code ec;
    // Only absolute paths that exist are accepted; an error from exists counts as absent.
    if (!item.is_absolute() || !std::filesystem::exists(item, ec)) {
      return reply.reject("no such file: " + *path);
    }
    // Shows the folder holding the item.
    const std::filesystem::path folder = std::filesystem::is_directory(item, ec) ? item : item.parent_path();
    if (auto opened = host.opener().open_uri("file://" + folder.string()); !opened) {
      return reply.reject(opened.error().message);
    }
    reply.resolve(nullptr);
  });
}

}  // namespace vexa::host::plugins::opener
