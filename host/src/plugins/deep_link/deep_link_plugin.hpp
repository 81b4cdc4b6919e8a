#pragma once

#include <string>
#include <vector>

#include "plugins/host_services.hpp"

namespace vexa::host::plugins::deep_link {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

// URLs of the scheme "vexa": the ones this process was started with ("get_current") and the ones a later
// launch hands over (the event "deep-link://new-url" with the list, and the main window comes forward).
class DeepLinkPlugin : public Plugin {
 public:
  std::string_view name() const override { return "deep-link"; }
  void attach(channel::Router& router, HostServices& host) override;
};

// Keeps the URLs of the deep-link scheme, in order, dropping anything else.
std::vector<std::string> deep_links_only(const std::vector<std::string>& urls);

}  // namespace vexa::host::plugins::deep_link
