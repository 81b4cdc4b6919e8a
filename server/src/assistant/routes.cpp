/*
 * Registers the assistant's endpoints by delegating to the Assistant.
 */
#include "assistant/routes.hpp"

namespace vexa::server::assistant {

void add_routes(api::RouteTable& routes, Assistant& assistant) { assistant.add_routes(routes); }

}  // namespace vexa::server::assistant
