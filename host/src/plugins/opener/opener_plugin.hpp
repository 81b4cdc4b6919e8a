#pragma once

#include <string>

#include "plugins/host_services.hpp"

namespace vexa::host::plugins::opener {

// Opens web, mail and telephone addresses in the desktop's handlers, and makes the page's links to them
// (target "_blank", or clicked with Ctrl or Shift) open there instead of inside the window.
class OpenerPlugin : public Plugin {
 public:
  std::string_view name() const override { return "opener"; }
  void attach(channel::Router& router, HostServices& host) override;
};

// The click handler injected into the page.
std::string link_click_script();

}  // namespace vexa::host::plugins::opener
