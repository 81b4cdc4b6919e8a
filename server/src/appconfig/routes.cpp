/*
 * Registers the two remote-configuration endpoints; both accept callers whether or not they are
 * signed in. GET /app/config builds the answer from the current settings. It hides a once_forever
 * announcement from any device or user already recorded as having dismissed it. The dismiss POST
 * records a dismissal under every asker key the request carries. Both routes reject a malformed
 * X-Device-Id with 400 before touching storage.
 */
#include "appconfig/routes.hpp"

#include <utility>

#include "http/json.hpp"

namespace vexa::server::appconfig {
namespace {

constexpr text::Text invalid_device{"Invalid X-Device-Id", "X-Device-Id no válido"};
constexpr text::Text invalid_announcement{"Invalid announcement id", "Identificador de anuncio no válido"};

// Accepts 1 to max bytes, rejecting spaces, control characters and DEL; bytes above 0x7f, as in
// UTF-8 text, pass.
bool plain_id(std::string_view id, std::size_t max) {
  if (id.empty() || id.size() > max) return false;
  for (unsigned char c : id) {
    if (c < 0x21 || c == 0x7f) return false;
  }
  return true;
}

// "device:<id>" and "user:<id>" for whoever is asking; nothing when the request names neither.
std::vector<std::string> askers(const http::Request& request, const api::Caller& caller) {
  // A request with both a device header and a sign-in yields two keys, for example "device:abc"
  // and "user:42"; a dismissal stored under either key hides the announcement for both.
  std::vector<std::string> out;
  if (auto device = request.headers.get("X-Device-Id")) out.push_back("device:" + std::string(*device));
  if (caller.signed_in()) out.push_back("user:" + caller.user_id());
  return out;
}

}  // namespace

void add_routes(api::RouteTable& routes, SettingsFile& settings, DismissalStore& dismissals,
                util::Clock clock) {
  routes.add(
      api::Access::optional_sign_in, "GET", "/app/config",
      [&settings, &dismissals](http::Request& request, const api::Caller& caller) {
        auto device = request.headers.get("X-Device-Id");
        if (device && !plain_id(*device, 128))
          return http::error_response(request, 400, "invalid_device", invalid_device);
        // Missing platform or version becomes an empty string, which matches no platform list and
        // parses as no version, so the status stays "ok". A missing locale defaults to English.
        auto query = util::parse_query(request.query);
        ConfigQuery q{util::find_param(query, "platform").value_or(""),
                      util::find_param(query, "version").value_or(""),
                      text::from_locale(util::find_param(query, "locale").value_or("en"))};
        Json out = answer(settings.current(), q);
        // An announcement meant to be shown once stays away from whoever dismissed it, on any reinstall.
        if (out["announcement"].is_object() && out["announcement"].value("mode", "") == "once_forever") {
          auto who = askers(request, caller);
          if (!who.empty() && dismissals.dismissed(out["announcement"]["id"].get<std::string>(), who))
            out["announcement"] = nullptr;
        }
        return http::json_response(200, out);
      });

  routes.add(api::Access::optional_sign_in, "POST", "/app/announcement/{id}/dismiss",
             [&dismissals, clock = std::move(clock)](http::Request& request, const api::Caller& caller) {
               // A missing path parameter becomes an empty id, which plain_id rejects.
               std::string id = request.param("id").value_or("");
               if (!plain_id(id, 200))
                 return http::error_response(request, 400, "invalid_announcement", invalid_announcement);
               auto device = request.headers.get("X-Device-Id");
               if (device && !plain_id(*device, 128))
                 return http::error_response(request, 400, "invalid_device", invalid_device);
               auto who = askers(request, caller);
               // With no asker key there is nothing to store, and the reply reports recorded
               // false. The signed-in user's id, when present, is stored beside each key.
               if (!who.empty()) dismissals.record(id, who, caller.optional_user_id(), clock());
               return http::json_response(200, http::Json{{"ok", true}, {"recorded", !who.empty()}});
             });
}

}  // namespace vexa::server::appconfig
