#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexa::server::web {

// The Content-Security-Policy sent with every HTML file of the web build, in step with the desktop host's:
// scripts only from the site itself (and the page's own inline scripts, by hash), connections only to
// the site and the API, and no framing, <base> or form posts at all.
// `connect_sources` are the API's origins; `html` is the page, whose inline scripts are hashed.
std::string content_security_policy(const std::vector<std::string>& connect_sources, std::string_view html);

// "'sha256-<base64>'" for each inline <script> (one without a src attribute) of `html`, in order.
std::vector<std::string> inline_script_hashes(std::string_view html);

}  // namespace vexa::server::web
