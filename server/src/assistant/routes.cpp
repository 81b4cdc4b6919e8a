#include "assistant/routes.hpp"

#include "assistant/conversation_routes.hpp"

namespace vexa::server::assistant {

void add_routes(api::RouteTable& routes, ConversationStore& store, util::Clock clock) {
  add_conversation_routes(routes, store, std::move(clock));
}

}  // namespace vexa::server::assistant
