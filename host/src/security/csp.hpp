#pragma once

#include <span>
#include <string>
#include <string_view>

#include "config/deployment.hpp"

namespace vexa::host::security {

// The Content-Security-Policy header value sent with every HTML file of the embedded table.
// `inline_script_hashes` are the 'sha256-...' sources of the bundle's own inline scripts.
std::string content_security_policy(const config::Deployment& deployment,
                                    std::span<const std::string_view> inline_script_hashes);

}  // namespace vexa::host::security
