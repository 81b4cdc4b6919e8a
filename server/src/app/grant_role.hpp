#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vexa::server::app {

// `vexa-server grant-role EMAIL ADMIN|USER [--data-dir DIR]`: the operator's way to make a registered
// account an administrator, or a user again. `args` follow the command's name; returns the exit status.
int grant_role(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vexa::server::app
