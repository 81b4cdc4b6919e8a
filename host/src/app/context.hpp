#pragma once

#include <string>

#include "assets/file_table.hpp"
#include "channel/capability.hpp"
#include "config/deployment.hpp"

namespace vexa::host::app {

// Everything the host needs at run time, built once before the event loop starts and read-only afterwards.
struct AppContext {
  const config::Deployment& deployment;
  assets::FileTable files;
  std::string content_security_policy;
  channel::Capability capability;
};

AppContext build_context();

}  // namespace vexa::host::app
