#pragma once

#include "plugins/host_services.hpp"

namespace vexa::host::plugins::apple_signin {

// "is_supported" and "sign_in" for the page, over the native bridge.
class AppleSignInPlugin : public Plugin {
 public:
  std::string_view name() const override { return "apple-signin"; }
  void attach(channel::Router& router, HostServices& host) override;
};

}  // namespace vexa::host::plugins::apple_signin
