#pragma once

#include "plugins/host_services.hpp"

namespace vexa::host::plugins::process {

// "restart": the same executable as a fresh process, after the host saved what it holds. There is no exit
// command for the page.
class ProcessPlugin : public Plugin {
 public:
  std::string_view name() const override { return "process"; }
  void attach(channel::Router& router, HostServices& host) override;
};

// The arguments a restart runs with: this launch's, without the deep links it was started with. The page
// already handled those; handing them over again would repeat what they did (a sign-in callback, a link).
std::vector<std::string> restart_arguments(const std::vector<std::string>& arguments);

// Replaces this process with a fresh run of `executable` with `arguments`; returns only on failure.
Status restart_process(const std::filesystem::path& executable, const std::vector<std::string>& arguments);

}  // namespace vexa::host::plugins::process
