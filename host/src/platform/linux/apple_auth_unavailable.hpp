#pragma once

#include "plugins/apple_signin/auth_platform.hpp"

namespace vexa::host::platform {

// Sign in with Apple's system sheet exists on Apple systems only: here the bridge reports that it is not
// supported, and a sign-in attempt completes at once with an error.
class AppleAuthUnavailable : public plugins::apple_signin::AuthPlatform {
 public:
  bool supported() const override { return false; }
  void run_on_main(std::function<void()> task) override;
  bool on_main_thread() const override;
  std::shared_ptr<plugins::apple_signin::AuthorizationController> make_controller(
      plugins::apple_signin::AuthorizationRequest request,
      std::weak_ptr<plugins::apple_signin::AuthorizationDelegate> delegate) override;
  std::string format_name(const plugins::apple_signin::PersonName& name) const override;
};

}  // namespace vexa::host::platform
