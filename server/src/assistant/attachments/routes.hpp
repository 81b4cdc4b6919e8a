#pragma once

#include "api/route_table.hpp"
#include "assistant/attachments/attachments.hpp"

namespace vexa::server::assistant::attachments {

// POST /attachments/upload, GET and DELETE /attachments/{id}.
void add_routes(api::RouteTable& routes, Attachments& attachments);

}  // namespace vexa::server::assistant::attachments
