#pragma once

#include "plugins/host_services.hpp"

namespace vexa::host::platform {

// The desktop's default handler for each kind of address (browser, mail, telephone, file manager).
class SystemOpener : public plugins::SystemOpener {
 public:
  Status open_uri(const std::string& uri) override;
};

}  // namespace vexa::host::platform
