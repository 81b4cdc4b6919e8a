#pragma once

#include <string>

#include "plugins/host_services.hpp"

namespace vexa::host::plugins::updater {

inline constexpr std::string_view kProgressEvent = "updater://download-progress";

// Checks the backend's update feed, downloads a newer release, verifies its minisign signature against the
// configured public key and only then replaces the installed program, atomically.
class UpdaterPlugin : public Plugin {
 public:
  std::string_view name() const override { return "updater"; }
  void attach(channel::Router& router, HostServices& host) override;
};

// The public key updates are checked against: the build's, or in development builds the one in
// VEXA_UPDATER_PUBLIC_KEY (so that tests and local releases can use a key of their own).
std::string updater_public_key(const config::Deployment& deployment);

}  // namespace vexa::host::plugins::updater
