#pragma once

#include <nlohmann/json.hpp>

#include "alerts/alert_store.hpp"

// The wire forms of rules and price alerts.
namespace vexa::server::alerts {

nlohmann::json rule_json(const Rule& rule);
// `status` is "active" or "triggered_unread".
nlohmann::json price_alert_json(const PriceAlert& alert);

}  // namespace vexa::server::alerts
