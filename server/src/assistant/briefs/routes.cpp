/*
 * Serves briefs over HTTP to signed-in callers: reading the latest stored brief, reading or
 * changing briefing settings, and generating a brief on request. A settings change goes through
 * apply, which edits a copy of the stored config and stops at the first bad field with a refusal.
 * Only a fully accepted copy is saved. Each refusal message is an English and Spanish pair.
 */
#include "assistant/briefs/routes.hpp"

#include <algorithm>

#include "http/body.hpp"
#include "http/json.hpp"
#include "market/time/civil_time.hpp"
#include "util/clock.hpp"

namespace vexa::server::assistant::briefs {

using http::Json;
using http::Request;
using http::Response;

namespace {

constexpr text::Text empty_watchlist{
    "Add at least one asset to your watchlist to generate Morning Brief.",
    "Añade al menos un activo a tu lista de seguimiento para generar el Resumen matinal."};
constexpr text::Text bad_time{"time must be HH:MM between 00:00 and 23:59",
                              "time debe ser HH:MM entre 00:00 y 23:59"};
constexpr text::Text bad_zone{"Unknown time zone. Use an IANA name such as Europe/Madrid.",
                              "Zona horaria desconocida. Usa un nombre IANA como Europe/Madrid."};
constexpr text::Text bad_locale{"locale must be \"en\" or \"es\"", "locale debe ser \"en\" o \"es\""};
constexpr text::Text bad_channels{"channels must be a list among \"push\" and \"email\"",
                                  "channels debe ser una lista con \"push\" y/o \"email\""};
constexpr text::Text bad_enabled{
    "enabled must map morning, premarket, postclose and weekly to true or false",
    "enabled debe asignar true o false a morning, premarket, postclose y weekly"};
constexpr text::Text bad_type{"type must be morning, premarket, postclose or weekly",
                              "type debe ser morning, premarket, postclose o weekly"};

bool strict_hhmm(std::string_view t) {
  // The time must be exactly two digits, a colon and two digits: "09:30" and "23:59" pass, while
  // "9:30", "24:00" and "12:60" fail.
  if (t.size() != 5 || t[2] != ':') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u})
    if (t[i] < '0' || t[i] > '9') return false;
  int h = (t[0] - '0') * 10 + (t[1] - '0');
  int m = (t[3] - '0') * 10 + (t[4] - '0');
  return h < 24 && m < 60;
}

Json config_json(const BriefConfig& c) {
  // briefingEnabled reflects only the morning kind; the other kinds show only through
  // briefingTypes, and an unset zone is sent as null.
  bool morning = std::find(c.types.begin(), c.types.end(), "morning") != c.types.end();
  return {{"briefingTime", c.time},   {"briefingTimezone", c.timezone ? Json(*c.timezone) : Json(nullptr)},
          {"briefingTypes", c.types}, {"briefingEnabled", morning},
          {"locale", c.locale},       {"channels", c.channels}};
}

Json brief_json(const Brief& b) {
  Json j = b.content;
  // Here empty is false, unlike the latest route's bare {"empty": true} when nothing is stored.
  j["empty"] = false;
  j["id"] = b.id;
  j["type"] = b.type;
  j["generatedAt"] = util::iso8601(b.generated_at);
  j["createdAt"] = j["generatedAt"];
  return j;
}

// Applies the fields of a PUT to `config`; a refusal names the first bad field.
std::optional<Response> apply(const Request& request, const Json& body, BriefConfig& config) {
  // Missing and null fields both keep their value; fields are checked in the order time, timezone,
  // locale, channels, enabled.
  if (auto it = body.find("time"); it != body.end() && !it->is_null()) {
    if (!it->is_string() || !strict_hhmm(it->get<std::string>()))
      return http::error_response(request, 400, "invalid_time", bad_time);
    config.time = it->get<std::string>();
  }
  if (auto it = body.find("timezone"); it != body.end() && !it->is_null()) {
    // A zone is accepted only if find_zone can load it, which also leaves it in find_zone's cache.
    if (!it->is_string() || !find_zone(it->get<std::string>()))
      return http::error_response(request, 400, "unknown_timezone", bad_zone);
    config.timezone = it->get<std::string>();
  }
  if (auto it = body.find("locale"); it != body.end() && !it->is_null()) {
    // Only the first two characters count, so "es-ES" is stored as "es"; a non-string becomes ""
    // and is refused.
    std::string l = it->is_string() ? it->get<std::string>().substr(0, 2) : "";
    if (l != "en" && l != "es") return http::error_response(request, 400, "invalid_locale", bad_locale);
    config.locale = l;
  }
  if (auto it = body.find("channels"); it != body.end() && !it->is_null()) {
    if (!it->is_array()) return http::error_response(request, 400, "invalid_channels", bad_channels);
    std::vector<std::string> channels;
    for (const auto& c : *it) {
      // Each entry must be "push" or "email". Repeats are dropped in first-seen order, and an
      // empty array leaves no channels.
      if (!c.is_string() || (c != "push" && c != "email"))
        return http::error_response(request, 400, "invalid_channels", bad_channels);
      if (std::find(channels.begin(), channels.end(), c.get<std::string>()) == channels.end())
        channels.push_back(c.get<std::string>());
    }
    config.channels = std::move(channels);
  }
  if (auto it = body.find("enabled"); it != body.end() && !it->is_null()) {
    if (!it->is_object()) return http::error_response(request, 400, "invalid_enabled", bad_enabled);
    std::vector<std::string> types;
    // Kinds the body leaves out keep their current state.
    for (const char* type : brief_types) {
      bool on = std::find(config.types.begin(), config.types.end(), type) != config.types.end();
      if (auto flag = it->find(type); flag != it->end() && !flag->is_null()) {
        // A flag that is neither boolean nor null refuses the whole change.
        if (!flag->is_boolean()) return http::error_response(request, 400, "invalid_enabled", bad_enabled);
        on = flag->get<bool>();
      }
      // The list is rebuilt in brief_types order: with only weekly on, {"morning": true} gives
      // morning, weekly.
      if (on) types.push_back(type);
    }
    config.types = std::move(types);
  }
  return std::nullopt;
}

}  // namespace

void add_routes(api::RouteTable& routes, Briefs& briefs) {
  routes.add(api::Access::signed_in, "GET", "/briefing/morning/latest",
             [&briefs](Request&, const api::Caller& caller) {
               auto latest = briefs.store().latest(caller.user_id());
               // With no brief stored, the answer is 200 with only {"empty": true}.
               if (!latest) return http::json_response(200, Json{{"empty", true}});
               return http::json_response(200, brief_json(*latest));
             });

  // An empty object reads the settings; fields change them (all checked before anything is stored).
  routes.add(api::Access::signed_in, "PUT", "/briefing/morning/config",
             [&briefs](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& body) {
                 BriefConfig config = briefs.config_for(caller.user_id());
                 // Nothing is saved on this path, so a user with no stored settings still has none
                 // afterwards.
                 if (body.empty()) return http::json_response(200, config_json(config));
                 // apply may have edited the copy before refusing, but the copy is discarded, so a
                 // refused request stores nothing.
                 if (auto refusal = apply(request, body, config)) return std::move(*refusal);
                 // Saved with the system clock's time, not the market clock's. A body holding only
                 // unknown keys still saves the current settings.
                 briefs.store().save_config(caller.user_id(), config, util::system_clock()());
                 return http::json_response(200, config_json(config));
               });
             });

  routes.add(api::Access::signed_in, "POST", "/briefing/morning/generate",
             [&briefs](Request& request, const api::Caller& caller) {
               // Without a type query parameter, a morning brief is generated.
               std::string type = request.query_param("type").value_or("morning");
               if (!known_brief_type(type))
                 return http::error_response(request, 400, "invalid_type", bad_type);
               // No local date is passed, so the heading uses the market clock's day.
               auto made = briefs.generate(caller.user_id(), type, request.lang());
               if (std::holds_alternative<Briefs::Refusal>(made))
                 return http::error_response(request, 400, "empty_watchlist", empty_watchlist);
               return http::json_response(200, brief_json(std::get<Brief>(made)));
             });
}

}  // namespace vexa::server::assistant::briefs
