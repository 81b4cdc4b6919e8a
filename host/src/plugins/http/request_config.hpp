#pragma once

#include "common/json.hpp"
#include "common/result.hpp"
#include "net/transfer.hpp"

namespace vexa::host::plugins::http {

// The page's request description: {method, url, headers: [[name, value], ...] or {name: value},
// data: [byte, ...] or text or null}.
Result<net::Request> parse_client_config(const Json& config);

}  // namespace vexa::host::plugins::http
