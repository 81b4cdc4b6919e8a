#pragma once

#include <vector>

#include "platform/linux/gl_environment.hpp"
#include "plugins/host_services.hpp"

namespace vexa::host::platform {

// The desktop's default handler for each kind of address (browser, mail, telephone, file manager).
class SystemOpener : public plugins::SystemOpener {
 public:
  Status open_uri(const std::string& uri) override;

  // What the opened programs get in place of the host's own settings for its web processes.
  void set_launch_environment(std::vector<EnvironmentSetting> settings) {
    launch_environment_ = std::move(settings);
  }

 private:
  std::vector<EnvironmentSetting> launch_environment_;
};

}  // namespace vexa::host::platform
