#pragma once

#include "api/route_table.hpp"
#include "assistant/assistant.hpp"

namespace vexa::server::assistant {

// Every assistant endpoint: conversations, feedback and the answer streams.
void add_routes(api::RouteTable& routes, Assistant& assistant);

}  // namespace vexa::server::assistant
