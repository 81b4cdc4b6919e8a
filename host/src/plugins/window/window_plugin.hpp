#pragma once

#include <optional>
#include <string_view>

#include "plugins/host_services.hpp"

namespace vexa::host::plugins::window {

// The window and webview commands the page may use, acting on the host's real windows.
class WindowPlugin : public Plugin {
 public:
  std::string_view name() const override { return "window"; }
  void attach(channel::Router& router, HostServices& host) override;
};

std::optional<ResizeEdge> parse_resize_edge(std::string_view text);
// Every read-only query of the window group.
bool is_window_query(std::string_view command);
// The windows whose closing and focusing the page may ask for.
bool page_may_target(std::string_view label);

}  // namespace vexa::host::plugins::window
