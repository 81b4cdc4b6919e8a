#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexa::host::app {

struct LaunchOptions {
  // Set when WebKitWebDriver started this process to drive it (see allows_automation).
  bool automation_requested = false;
  // The value of `--rendering=VALUE` (auto, hardware or software), checked where the rendering path is chosen.
  std::optional<std::string> rendering;
  // Deep-link URLs handed over on the command line.
  std::vector<std::string> urls;
  // Arguments this host does not know; reported, never acted on.
  std::vector<std::string> ignored;
};

LaunchOptions parse_launch_options(const std::vector<std::string>& args);

// Automation needs both the flag WebKitWebDriver passes from the session's browser options and the inspector
// address WebKitWebDriver sets for the process it starts; a plain launch with the flag alone gets no
// automation.
bool allows_automation(const LaunchOptions& options, const char* inspector_server_env);

}  // namespace vexa::host::app
