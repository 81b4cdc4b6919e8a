#pragma once

#include "api/route_table.hpp"
#include "assistant/memory/memory.hpp"

namespace vexa::server::assistant::memory {

// /memory/facts: list, add, replace, delete one, delete matching, delete all.
void add_routes(api::RouteTable& routes, Memory& memory);

}  // namespace vexa::server::assistant::memory
