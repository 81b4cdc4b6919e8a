#pragma once

#include "api/route_table.hpp"
#include "bot/desk.hpp"

namespace vexa::server::bot {

// /bot: the bot portfolios, read-only and for administrators alone (the route table answers 403 to everyone
// else). Every read first runs the jobs that fell due on the market clock.
void add_routes(api::RouteTable& routes, BotDesk& desk);

}  // namespace vexa::server::bot
