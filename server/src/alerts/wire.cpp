/*
 * Turns stored rules and price alerts into the JSON objects the API returns, using camelCase keys
 * and the enum wire names from rules.hpp. Timestamps are written as ISO 8601 text through
 * util::iso8601, and absent optional values are written as JSON null.
 */
#include "alerts/wire.hpp"

#include "util/clock.hpp"

namespace vexa::server::alerts {

using Json = nlohmann::json;

namespace {
// A missing time becomes null rather than a missing key, so clients always find the key.
Json optional_time(const std::optional<std::int64_t>& t) { return t ? Json(util::iso8601(*t)) : Json(nullptr); }
}  // namespace

Json rule_json(const Rule& r) {
  return {{"id", r.id},
          {"userId", r.user_id},
          {"symbol", r.symbol},
          {"operator", name(r.op)},
          {"threshold", r.threshold},
          {"message", r.message ? Json(*r.message) : Json(nullptr)},
          {"status", name(r.status)},
          {"lastPrice", r.last_price ? Json(*r.last_price) : Json(nullptr)},
          {"triggeredAt", optional_time(r.triggered_at)},
          {"triggerCount", r.trigger_count},
          {"deliverPush", r.deliver_push},
          {"deliverEmail", r.deliver_email},
          {"createdAt", util::iso8601(r.created_at)},
          {"updatedAt", util::iso8601(r.updated_at)}};
}

Json price_alert_json(const PriceAlert& a) {
  // The status is derived from the triggered flag alone: triggered alerts report
  // "triggered_unread", all others "active".
  Json j = {{"id", a.id},
            {"symbol", a.symbol},
            {"assetType", a.asset_type},
            {"condition", name(a.condition)},
            {"threshold", a.threshold},
            {"status", a.triggered ? "triggered_unread" : "active"},
            {"createdAt", util::iso8601(a.created_at)},
            {"triggeredAt", optional_time(a.triggered_at)},
            {"triggeredPrice", a.triggered_price ? Json(*a.triggered_price) : Json(nullptr)}};
  // The note is the only field left out entirely when it is absent, instead of being sent as null.
  if (a.note) j["note"] = *a.note;
  return j;
}

}  // namespace vexa::server::alerts
