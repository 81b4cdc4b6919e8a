#pragma once

#include "plugins/host_services.hpp"

namespace vexa::host::plugins::app {

// The shell's own commands: application facts (app), events (event), folders (path) and closing resource
// ids (resources).
class CorePlugin : public Plugin {
 public:
  std::string_view name() const override { return "core"; }
  void attach(channel::Router& router, HostServices& host) override;
};

}  // namespace vexa::host::plugins::app
