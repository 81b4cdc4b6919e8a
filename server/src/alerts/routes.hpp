#pragma once

#include "alerts/alert_store.hpp"
#include "alerts/device_token_store.hpp"
#include "alerts/evaluator.hpp"
#include "api/route_table.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::alerts {

// /alert-rules and /price-alerts: full accounts' rules (list, create, change, delete) and the price alerts
// the assistant wrote (list, cancel one, cancel triggered ones or one symbol's). /users/me/device-tokens:
// the caller's push tokens. Records are stamped with the market clock, the one the evaluator runs on.
void add_routes(api::RouteTable& routes, AlertStore& store, DeviceTokenStore& tokens,
                market::MarketService& market);

// Development builds: POST /dev/alerts/evaluate runs one evaluation now (or at `at`) and answers what it saw
// and fired.
void add_dev_routes(api::RouteTable& routes, Evaluator& evaluator);

}  // namespace vexa::server::alerts
