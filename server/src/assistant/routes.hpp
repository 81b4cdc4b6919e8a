#pragma once

#include "api/route_table.hpp"
#include "assistant/store/conversation_store.hpp"
#include "util/clock.hpp"

namespace vexa::server::assistant {

// Every assistant endpoint: conversations, feedback and the answer streams.
void add_routes(api::RouteTable& routes, ConversationStore& store, util::Clock clock);

}  // namespace vexa::server::assistant
