#pragma once

#include "api/route_table.hpp"
#include "assistant/store/conversation_store.hpp"
#include "util/clock.hpp"

namespace vexa::server::assistant {

// Conversation history and answer feedback: list, open, create, delete; rate an answer, read the ratings.
void add_conversation_routes(api::RouteTable& routes, ConversationStore& store, util::Clock clock);

}  // namespace vexa::server::assistant
