/*
 * Sorts command-line arguments into the automation flag, a rendering choice, deep-link URLs and
 * ignored leftovers, and decides whether automation may be turned on.
 */
#include "app/launch_options.hpp"

#include "config/app_info.hpp"
#include "platform/linux/rendering_path.hpp"

namespace vexa::host::app {

LaunchOptions parse_launch_options(const std::vector<std::string>& args) {
  LaunchOptions options;
  const std::string deep_link_prefix = std::string(config::kDeepLinkScheme) + ":";
  const std::string rendering_prefix = std::string(platform::kRenderingOption) + "=";
  // Index 0 is the program name and is skipped.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--automation") {
      options.automation_requested = true;
    } else if (arg.starts_with(rendering_prefix)) {
      // An empty value after '=' still yields an empty string rather than nothing, and a later
      // occurrence overwrites an earlier one.
      options.rendering = arg.substr(rendering_prefix.size());
    } else if (arg.size() > deep_link_prefix.size() &&
               arg.compare(0, deep_link_prefix.size(), deep_link_prefix) == 0) {
      // Needs at least one character after the scheme and colon; the bare prefix falls through to
      // ignored.
      options.urls.push_back(arg);
    } else {
      options.ignored.push_back(arg);
    }
  }
  return options;
}

bool allows_automation(const LaunchOptions& options, const char* inspector_server_env) {
  // An empty environment value counts the same as an unset one.
  return options.automation_requested && inspector_server_env != nullptr && inspector_server_env[0] != '\0';
}

}  // namespace vexa::host::app
