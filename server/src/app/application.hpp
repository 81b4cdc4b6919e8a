#pragma once

#include <ostream>

#include "config/config.hpp"

namespace vexa::server::app {

// Builds the whole service from its configuration, announces the addresses on `announce`
// and serves until stopped. Returns the process exit status.
int run(const config::Config& config, std::ostream& announce);

}  // namespace vexa::server::app
