/*
 * Registers three POST endpoints that turn client JSON into TelemetryStore calls: event batches,
 * per-platform app instance ids, and a one-time attribution claim. Each handler reads the body
 * through http::with_json_body, checks fields with token_like and size limits, takes one clock()
 * reading, and passes the result to the store, which handles persistence and repeat claims. The
 * store is captured by reference, so it must outlive the route table, while the clock, limits and
 * links path are captured by value.
 */
#include "telemetry/routes.hpp"

#include "http/body.hpp"
#include "http/json.hpp"
#include "util/files.hpp"

namespace vexa::server::telemetry {

using http::Json;
using http::Request;
using http::Response;

namespace {

// Messages in English and Spanish for the 400 and 413 refusals below.
constexpr text::Text no_events{"The body needs \"events\" (a list) or \"event\"",
                               "El cuerpo necesita \"events\" (una lista) o \"event\""};
constexpr text::Text too_many_events{"Too many events in one batch", "Demasiados eventos en un lote"};
constexpr text::Text instance_required{"appInstanceId and platform are required",
                                       "Faltan appInstanceId y platform"};
constexpr text::Text bad_token{"Invalid attribution token", "Token de atribución no válido"};

// Accepts 1 to max characters drawn from letters, digits and - _ . ~ :, e.g. "abc-12:x" passes
// while "a b", or a 129-character id with max 128, fails; used for device ids, instance ids,
// platforms and link tokens.
bool token_like(std::string_view t, std::size_t max) {
  if (t.empty() || t.size() > max) return false;
  for (char c : t) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.' || c == '~' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// One event of a batch; nothing when it is unusable.
std::optional<Event> read_event(const Json& e, const Limits& limits) {
  // An item without a string "event" is rejected outright rather than given a default name.
  if (!e.is_object() || !e.contains("event") || !e["event"].is_string()) return std::nullopt;
  Event event{e["event"].get<std::string>(), std::nullopt, std::nullopt};
  // Names must be 1 to 100 bytes; an empty name counts as unusable.
  if (event.name.empty() || event.name.size() > 100) return std::nullopt;
  if (e.contains("metadata") && !e["metadata"].is_null()) {
    if (!e["metadata"].is_object()) return std::nullopt;
    // Serialises the metadata compactly, replacing invalid UTF-8 instead of throwing, so the byte
    // limit below measures the text that is stored.
    std::string text = e["metadata"].dump(-1, ' ', false, Json::error_handler_t::replace);
    // Oversized metadata drops the whole event, not just its metadata; with the default Limits
    // that is anything over 8192 bytes.
    if (text.size() > limits.metadata_bytes) return std::nullopt;
    event.metadata = std::move(text);
  }
  if (e.contains("timestamp") && e["timestamp"].is_string()) {
    std::string t = e["timestamp"].get<std::string>();
    // A timestamp longer than 64 characters, or one that is not a string, is ignored while the
    // event itself is kept.
    if (t.size() <= 64) event.recorded_at = std::move(t);
  }
  return event;
}

// Builds the attribution summary: the claim time plus attributed=false and null acquisition
// fields, filled in only when the token is a key of the links file whose value is an object.
Json campaign_summary(const std::optional<std::string>& token, const std::filesystem::path& links,
                      std::int64_t now) {
  Json summary = {{"claimedAt", util::iso8601(now)},
                  {"attributed", false},
                  {"acquisitionSource", nullptr},
                  {"acquisitionCampaign", nullptr},
                  {"acquisitionMedium", nullptr},
                  {"gclid", nullptr},
                  {"msclkid", nullptr}};
  if (!token) return summary;
  auto text = util::read_file(links);
  if (!text) return summary;
  // Parsing with exceptions off yields a discarded value on bad JSON, which fails is_object below,
  // so a malformed or unreadable links file gives an unattributed summary instead of an error.
  Json table = Json::parse(*text, nullptr, false);
  if (!table.is_object() || !table.contains(*token) || !table[*token].is_object()) return summary;
  const Json& link = table[*token];
  summary["attributed"] = true;
  // Copies only string fields: a link entry with "source": 5 leaves acquisitionSource null while
  // attributed is still true.
  for (auto [from, to] :
       {std::pair{"source", "acquisitionSource"}, std::pair{"campaign", "acquisitionCampaign"},
        std::pair{"medium", "acquisitionMedium"}, std::pair{"gclid", "gclid"},
        std::pair{"msclkid", "msclkid"}}) {
    if (link.contains(from) && link[from].is_string()) summary[to] = link[from];
  }
  return summary;
}

}  // namespace

void add_routes(api::RouteTable& routes, TelemetryStore& store, util::Clock clock,
                std::filesystem::path attribution_links, Limits limits) {
  routes.add(api::Access::optional_sign_in, "POST", "/analytics/event",
             [&store, clock, limits](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& body) {
                 // A batch {events: [...]}, or a single {event, metadata}.
                 // Pointers into the body: the caller's values are read where they are, never copied.
                 std::vector<const Json*> items;
                 if (body.contains("events") && body["events"].is_array()) {
                   // The batch size is checked before any item is read, so 201 items under the
                   // default limit of 200 are refused whole with 413.
                   if (body["events"].size() > limits.events_per_batch)
                     return http::error_response(request, 413, "too_many_events", too_many_events);
                   for (const auto& item : body["events"]) items.push_back(&item);
                 } else if (body.contains("event")) {
                   // In the single-event form the body itself is the item, so read_event finds
                   // "event", "metadata" and "timestamp" at top level.
                   items.push_back(&body);
                 } else {
                   return http::error_response(request, 400, "invalid_input", no_events);
                 }
                 std::vector<Event> events;
                 for (const Json* item : items) {
                   // Unusable items are only counted, never reported one by one.
                   if (auto e = read_event(*item, limits)) events.push_back(std::move(*e));
                 }
                 // Anonymous events are welcome; a stale token just makes them anonymous.
                 std::optional<std::string> device;
                 // A malformed or over-128-character X-Device-Id is stored as no device rather
                 // than refused.
                 if (auto d = request.headers.get("X-Device-Id"); d && token_like(*d, 128))
                   device = std::string(*d);
                 // Called even when every item was rejected; the store returns at once on an empty
                 // list. stored_events is the row cap the store prunes to.
                 store.add_events(events, caller.optional_user_id(), device, clock(), limits.stored_events);
                 // rejected is items minus accepted; e.g. 5 items with 2 unusable give accepted 3
                 // and rejected 2.
                 return http::json_response(
                     200, Json{{"accepted", events.size()}, {"rejected", items.size() - events.size()}});
               });
             });

  routes.add(api::Access::signed_in, "POST", "/analytics/firebase-instance-id",
             [&store, clock](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& json) {
                 http::BodyReader body(request, json);
                 auto instance = body.text("appInstanceId");
                 auto platform = body.text("platform");
                 // BodyReader's own type errors are answered before the field checks.
                 if (!body.ok()) return body.refusal();
                 // Both fields are required: the instance id up to 200 token characters, the
                 // platform up to 32.
                 if (!instance || !token_like(*instance, 200) || !platform || !token_like(*platform, 32))
                   return http::error_response(request, 400, "invalid_input", instance_required);
                 // user_id() is used directly because this route requires sign-in.
                 store.set_instance(caller.user_id(), *platform, *instance, clock());
                 return http::json_response(200, Json{{"ok", true}});
               });
             });

  routes.add(api::Access::signed_in, "POST", "/attribution/claim",
             [&store, clock, attribution_links](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& json) {
                 http::BodyReader body(request, json);
                 auto token = body.text("token");
                 const Json* fingerprint = body.object("fingerprint");
                 if (!body.ok()) return body.refusal();
                 // The token may be absent, giving an unattributed summary, but a present one must
                 // look like a token.
                 if (token && !token_like(*token, 200))
                   return http::error_response(request, 400, "invalid_input", bad_token);
                 std::optional<std::string> fingerprint_text;
                 if (fingerprint) {
                   fingerprint_text = fingerprint->dump(-1, ' ', false, Json::error_handler_t::replace);
                   // A fingerprint over 4096 bytes is dropped and the claim proceeds without it.
                   if (fingerprint_text->size() > 4096) fingerprint_text.reset();
                 }
                 // One clock reading serves both claimedAt in the summary and the stored claim
                 // time.
                 std::int64_t now = clock();
                 // The summary is built even for a repeat claim; the store then returns the first
                 // stored summary and discards this one.
                 std::string summary = store.claim_attribution(
                     caller.user_id(), campaign_summary(token, attribution_links, now).dump(),
                     fingerprint_text, now);
                 // The stored string is already JSON text and is sent unchanged.
                 return http::text_response(200, summary, "application/json");
               });
             });
}

}  // namespace vexa::server::telemetry
