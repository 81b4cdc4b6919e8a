/*
 * Registers the alert HTTP routes: rules, price alerts, device push tokens, and a development
 * route that runs the evaluator. Rule and price-alert routes go through full_account, which
 * refuses signed-in guests before the handler runs. Device-token routes are not wrapped in
 * full_account. Field checks return a variant of the value or a ready error Response, so each
 * handler returns the Response as soon as one check fails. Times written to records come from
 * market.now_ms().
 */
#include "alerts/routes.hpp"

#include "alerts/wire.hpp"
#include "auth/user.hpp"
#include "http/body.hpp"
#include "http/json.hpp"
#include "market/routes/support.hpp"
#include "util/checked.hpp"
#include "util/clock.hpp"
#include "util/crypto.hpp"
#include "watchlists/rules.hpp"

namespace vexa::server::alerts {

using http::Json;
using http::Request;
using http::Response;

namespace {

// Passed to tokens.add with every registration. What happens at the cap is decided in the token
// store.
constexpr int max_tokens_per_user = 20;
// Used by token_ok. The 4096 in token_invalid is a separate literal.
constexpr std::size_t max_token_chars = 4096;

// Each text pairs English wording with Spanish wording. The figures quoted in these texts are
// literal, so they must be edited together with the limits they describe.
constexpr text::Text rule_not_found{"Alert not found", "Alerta no encontrada"};
constexpr text::Text rule_archived{"This alert is archived and can no longer change. Create a new one instead.",
                                   "Esta alerta está archivada y ya no puede cambiar. Crea una nueva."};
constexpr text::Text price_alert_not_found{"Price alert not found", "Alerta de precio no encontrada"};
constexpr text::Text symbol_required{"Symbol is required", "El símbolo es obligatorio"};
constexpr text::Text bad_symbol{"symbol must be 1 to 24 letters, digits or . - = / ^",
                                "symbol debe tener de 1 a 24 letras, cifras o . - = / ^"};
constexpr text::Text bad_operator{"operator must be GT, LT, CROSSES_UP, CROSSES_DN, CHANGE_GT or CHANGE_LT",
                                  "operator debe ser GT, LT, CROSSES_UP, CROSSES_DN, CHANGE_GT o CHANGE_LT"};
constexpr text::Text threshold_nan{"Threshold must be a number", "El umbral debe ser un número"};
constexpr text::Text price_range{"A price threshold must be above 0 and at most 1000000000",
                                 "Un umbral de precio debe ser mayor que 0 y como máximo 1000000000"};
constexpr text::Text percent_range{"A percent threshold must be between -1000 and 1000",
                                   "Un umbral en porcentaje debe estar entre -1000 y 1000"};
constexpr text::Text message_too_long{"The memo has at most 200 characters",
                                      "La nota tiene como máximo 200 caracteres"};
constexpr text::Text message_control{"The memo cannot contain control characters or line breaks",
                                     "La nota no puede contener caracteres de control ni saltos de línea"};
constexpr text::Text bad_status{"status must be ACTIVE, PAUSED or ARCHIVED",
                                "status debe ser ACTIVE, PAUSED o ARCHIVED"};
constexpr text::Text bad_status_filter{"status must be ACTIVE, TRIGGERED, PAUSED or ARCHIVED",
                                       "status debe ser ACTIVE, TRIGGERED, PAUSED o ARCHIVED"};
constexpr text::Text nothing_to_change{
    "Send at least one of threshold, status, message, deliverPush or deliverEmail",
    "Envía al menos uno de threshold, status, message, deliverPush o deliverEmail"};
constexpr text::Text too_many_rules{"You can keep at most 500 alerts. Delete some to make room.",
                                    "Puedes tener como máximo 500 alertas. Borra algunas para hacer sitio."};
constexpr text::Text bad_price_status{"status must be active or triggered_unread",
                                      "status debe ser active o triggered_unread"};
constexpr text::Text bulk_one_of{"Send either status \"TRIGGERED\" or a symbol, not both",
                                 "Envía o bien status \"TRIGGERED\" o bien un símbolo, no ambos"};
constexpr text::Text bulk_status{"status must be TRIGGERED", "status debe ser TRIGGERED"};
constexpr text::Text token_required{"token is required: the device's push token",
                                    "token es obligatorio: el token de notificaciones del dispositivo"};
constexpr text::Text token_invalid{"token must be 1 to 4096 visible characters without spaces",
                                   "token debe tener de 1 a 4096 caracteres visibles sin espacios"};
constexpr text::Text bad_platform{"platform must be 1 to 32 lower-case letters, digits or _",
                                  "platform debe tener de 1 a 32 letras minúsculas, cifras o _"};
constexpr text::Text bad_time{"at must be a time such as 2026-12-15T15:00:00Z",
                              "at debe ser una hora como 2026-12-15T15:00:00Z"};

constexpr text::Text full_account_only{"Alerts need a full account: create one or sign in with yours",
                                       "Las alertas necesitan una cuenta completa: crea una o inicia sesión con la tuya"};

// Alerts act for the person while no window is open, so they are kept for registered accounts only; a guest
// is signed in, and is refused here, before the handler.
api::Handler full_account(api::Handler handler) {
  // The handler is moved into the returned lambda. Only a signed-in caller whose role is guest is
  // refused; every other caller reaches the handler.
  return [handler = std::move(handler)](Request& request, const api::Caller& caller) {
    if (caller.signed_in() && caller.role() == auth::role_guest)
      return http::error_response(request, 403, "full_account_required", full_account_only);
    return handler(request, caller);
  };
}

// The body's `threshold` as a checked number, or the refusal.
std::variant<double, Response> threshold_field(const Request& request, const Json& value, bool percent) {
  // A value that is not a number gets threshold_nan. Every other problem gets the range text for
  // the unit, so a percent rule sent 5000 gets percent_range.
  auto t = read_threshold(value, percent);
  if (auto* problem = std::get_if<ThresholdProblem>(&t)) {
    if (*problem == ThresholdProblem::not_a_number)
      return http::error_response(request, 400, "invalid_threshold", threshold_nan);
    return http::error_response(request, 400, "invalid_threshold", percent ? percent_range : price_range);
  }
  return std::get<double>(t);
}

std::variant<std::optional<std::string>, Response> message_field(const Request& request, const std::string& raw) {
  // Any problem other than too_long is reported as a control-character refusal.
  auto memo = read_memo(raw, max_message_chars);
  if (auto* problem = std::get_if<MemoProblem>(&memo)) {
    if (*problem == MemoProblem::too_long)
      return http::error_response(request, 400, "message_too_long", message_too_long);
    return http::error_response(request, 400, "invalid_message", message_control);
  }
  return std::get<std::optional<std::string>>(std::move(memo));
}

Response rule_refused(const Request& request, RuleRefusal refusal) {
  switch (refusal) {
    case RuleRefusal::not_found:
      return http::error_response(request, 404, "not_found", rule_not_found);
    case RuleRefusal::archived:
      return http::error_response(request, 409, "archived", rule_archived);
    case RuleRefusal::too_many:
      return http::error_response(request, 400, "too_many_rules", too_many_rules);
  }
  // Reached only when `refusal` holds a value outside the three named cases.
  return http::error_response(request, 500, "internal", http::errors::internal);
}

bool token_ok(std::string_view token) {
  // Only printable ASCII 0x21–0x7E passes, so "abc def" fails on its space. Any UTF-8 multi-byte
  // character fails too.
  if (token.empty() || token.size() > max_token_chars) return false;
  for (char c : token)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

bool platform_ok(std::string_view platform) {
  if (platform.empty() || platform.size() > 32) return false;
  for (char c : platform)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// The body's `token`, checked; or the refusal.
std::variant<std::string, Response> token_field(const Request& request, http::BodyReader& reader) {
  // reader.ok() is checked straight after reading the token, so a wrong-typed token gets the
  // reader's own refusal. An absent token and an empty one both get token_required.
  auto token = reader.text("token");
  if (!reader.ok()) return reader.refusal();
  if (!token || token->empty()) return http::error_response(request, 400, "token_required", token_required);
  if (!token_ok(*token)) return http::error_response(request, 400, "invalid_token", token_invalid);
  return *token;
}

void add_rule_routes(api::RouteTable& routes, AlertStore& store, market::MarketService& market) {
  routes.add(api::Access::signed_in, "GET", "/alert-rules", full_account([&store](Request& request, const api::Caller& caller) {
    std::optional<Status> status;
    // An empty query parameter counts as no filter. This filter accepts TRIGGERED, which PATCH
    // refuses to set.
    if (auto raw = request.query_param("status"); raw && !raw->empty()) {
      status = parse_status(*raw);
      if (!status) return http::error_response(request, 400, "invalid_status", bad_status_filter);
    }
    std::optional<std::string> symbol;
    if (auto raw = request.query_param("symbol"); raw && !raw->empty()) {
      symbol = watchlists::normalise_symbol(*raw);
      if (!symbol) return http::error_response(request, 400, "invalid_symbol", bad_symbol);
    }
    Json list = Json::array();
    for (const auto& rule : store.rules(caller.user_id(), status, symbol)) list.push_back(rule_json(rule));
    return http::json_response(200, Json{{"rules", std::move(list)}});
  }));

  routes.add(api::Access::signed_in, "POST", "/alert-rules",
             full_account([&store, &market](Request& request, const api::Caller& caller) {
               // Every field is read before reader.ok() is checked, so one check covers wrong
               // types in any of them.
               return http::with_json_body(request, [&](const Json& body) {
                 http::BodyReader reader(request, body);
                 auto raw_symbol = reader.text("symbol");
                 auto raw_operator = reader.text("operator");
                 auto raw_message = reader.text("message");
                 auto deliver_push = reader.boolean("deliverPush");
                 auto deliver_email = reader.boolean("deliverEmail");
                 if (!reader.ok()) return reader.refusal();
                 if (!raw_symbol || raw_symbol->empty())
                   return http::error_response(request, 400, "symbol_required", symbol_required);
                 auto symbol = watchlists::normalise_symbol(*raw_symbol);
                 if (!symbol) return http::error_response(request, 400, "invalid_symbol", bad_symbol);
                 // A missing operator is passed as an empty string.
                 auto op = parse_operator(raw_operator.value_or(""));
                 if (!op) return http::error_response(request, 400, "invalid_operator", bad_operator);
                 // The threshold is checked in the unit its operator implies. An absent threshold
                 // arrives as JSON null.
                 auto threshold = threshold_field(request, body.value("threshold", Json()), is_percent(*op));
                 if (auto* refusal = std::get_if<Response>(&threshold)) return std::move(*refusal);
                 auto message = message_field(request, raw_message.value_or(""));
                 if (auto* refusal = std::get_if<Response>(&message)) return std::move(*refusal);
                 // Stored in the catalogue's spelling, the one the evaluator prices.
                 const market::Instrument* in = market::routes::lookup(market, *symbol, std::nullopt);
                 if (!in) return market::routes::unknown_symbol(request, *symbol);
                 Rule rule;
                 rule.id = util::random_token(12);
                 rule.user_id = caller.user_id();
                 rule.symbol = in->symbol;
                 rule.op = *op;
                 rule.threshold = std::get<double>(threshold);
                 rule.message = std::get<std::optional<std::string>>(std::move(message));
                 // When not sent, push delivery defaults to on and email delivery to off.
                 rule.deliver_push = deliver_push.value_or(true);
                 rule.deliver_email = deliver_email.value_or(false);
                 // A new rule's created and updated times are the same market instant.
                 rule.created_at = rule.updated_at = market.now_ms();
                 // create_rule answers a refusal, or nothing on success. It is given max_rules as
                 // the cap.
                 if (auto refused = store.create_rule(rule, max_rules)) return rule_refused(request, *refused);
                 return http::json_response(201, Json{{"rule", rule_json(rule)}});
               });
             }));

  routes.add(api::Access::signed_in, "PATCH", "/alert-rules/{id}",
             full_account([&store, &market](Request& request, const api::Caller& caller) {
               // The path id is checked before the body is parsed.
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               return http::with_json_body(request, [&](const Json& body) {
                 http::BodyReader reader(request, body);
                 auto raw_status = reader.text("status");
                 auto raw_message = reader.text("message");
                 auto deliver_push = reader.boolean("deliverPush");
                 auto deliver_email = reader.boolean("deliverEmail");
                 if (!reader.ok()) return reader.refusal();
                 RuleChange change;
                 change.deliver_push = deliver_push;
                 change.deliver_email = deliver_email;
                 if (raw_status) {
                   auto status = parse_status(*raw_status);
                   // TRIGGERED is the evaluator's to set.
                   if (!status || *status == Status::triggered)
                     return http::error_response(request, 400, "invalid_status", bad_status);
                   change.status = status;
                 }
                 // The key's presence decides, not its value, so a "message" sent as an empty
                 // string still goes through message_field and counts as a change.
                 if (body.contains("message")) {
                   auto message = message_field(request, raw_message.value_or(""));
                   if (auto* refusal = std::get_if<Response>(&message)) return std::move(*refusal);
                   change.message = std::get<std::optional<std::string>>(std::move(message));
                 }
                 bool has_threshold = body.contains("threshold");
                 // A threshold also counts by presence, so a body holding only "threshold" passes
                 // this check and is validated below.
                 if (!has_threshold && !change.status && !change.message && !deliver_push && !deliver_email)
                   return http::error_response(request, 400, "nothing_to_change", nothing_to_change);
                 if (has_threshold) {
                   // The unit follows the rule's operator, so the rule is read first.
                   auto current = store.rule(caller.user_id(), *request.param("id"));
                   // An unknown id is refused here as not_found, before any change is attempted.
                   if (!current) return rule_refused(request, RuleRefusal::not_found);
                   bool percent = is_percent(current->op);
                   auto threshold = threshold_field(request, body["threshold"], percent);
                   if (auto* refusal = std::get_if<Response>(&threshold)) return std::move(*refusal);
                   change.threshold = std::get<double>(threshold);
                 }
                 // The store applies only the set fields of `change` and stamps the change with
                 // the market time. Refusals such as archived or not_found come back from the
                 // store.
                 auto changed = store.change_rule(caller.user_id(), *request.param("id"), change, market.now_ms());
                 if (auto* refusal = std::get_if<RuleRefusal>(&changed)) return rule_refused(request, *refusal);
                 return http::json_response(200, Json{{"rule", rule_json(std::get<Rule>(changed))}});
               });
             }));

  routes.add(api::Access::signed_in, "DELETE", "/alert-rules/{id}",
             full_account([&store](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               std::string id = *request.param("id");
               // Only the caller's own rules are looked up, so another user's id gets the same 404
               // as an unknown one.
               if (!store.remove_rule(caller.user_id(), id))
                 return http::error_response(request, 404, "not_found", rule_not_found);
               return http::json_response(200, Json{{"id", id}, {"deleted", true}});
             }));
}

void add_price_alert_routes(api::RouteTable& routes, AlertStore& store) {
  routes.add(api::Access::signed_in, "GET", "/price-alerts", full_account([&store](Request& request, const api::Caller& caller) {
    bool triggered_only = false;
    // "triggered_unread" asks the store for triggered alerts only. "active" is filtered below
    // instead. An absent or empty status returns both kinds.
    if (auto raw = request.query_param("status"); raw && !raw->empty()) {
      if (*raw == "triggered_unread") triggered_only = true;
      else if (*raw != "active") return http::error_response(request, 400, "invalid_status", bad_price_status);
    }
    // The raw parameter is compared directly, so an empty status leaves active_only false.
    bool active_only = request.query_param("status") == std::optional<std::string>("active");
    Json list = Json::array();
    for (const auto& alert : store.price_alerts(caller.user_id(), triggered_only))
      if (!active_only || !alert.triggered) list.push_back(price_alert_json(alert));
    return http::json_response(200, Json{{"alerts", std::move(list)}});
  }));

  // Registered before "/price-alerts/{id}"; the literal segment wins anyway.
  routes.add(api::Access::signed_in, "DELETE", "/price-alerts/bulk",
             full_account([&store](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& body) {
                 http::BodyReader reader(request, body);
                 auto status = reader.text("status");
                 auto raw_symbol = reader.text("symbol");
                 if (!reader.ok()) return reader.refusal();
                 bool by_status = status && !status->empty();
                 bool by_symbol = raw_symbol && !raw_symbol->empty();
                 // Exactly one of the two is required. Both present, or both absent or empty, are
                 // refused the same way.
                 if (by_status == by_symbol) return http::error_response(request, 400, "invalid_bulk", bulk_one_of);
                 int removed = 0;
                 if (by_status) {
                   if (*status != "TRIGGERED") return http::error_response(request, 400, "invalid_status", bulk_status);
                   // true with no symbol asks the store to remove the caller's triggered alerts.
                   // The symbol branch passes false with the normalised symbol.
                   removed = store.remove_price_alerts(caller.user_id(), true, std::nullopt);
                 } else {
                   auto symbol = watchlists::normalise_symbol(*raw_symbol);
                   if (!symbol) return http::error_response(request, 400, "invalid_symbol", bad_symbol);
                   removed = store.remove_price_alerts(caller.user_id(), false, symbol);
                 }
                 return http::json_response(200, Json{{"deleted", removed}});
               });
             }));

  routes.add(api::Access::signed_in, "DELETE", "/price-alerts/{id}",
             full_account([&store](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               std::string id = *request.param("id");
               // Only the caller's own alerts can be removed; any other id gets the 404.
               if (!store.remove_price_alert(caller.user_id(), id))
                 return http::error_response(request, 404, "not_found", price_alert_not_found);
               return http::json_response(200, Json{{"id", id}, {"deleted", true}});
             }));
}

void add_device_token_routes(api::RouteTable& routes, DeviceTokenStore& tokens, market::MarketService& market) {
  routes.add(api::Access::signed_in, "POST", "/users/me/device-tokens",
             [&tokens, &market](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& body) {
                 http::BodyReader reader(request, body);
                 auto token = token_field(request, reader);
                 if (auto* refusal = std::get_if<Response>(&token)) return std::move(*refusal);
                 auto platform = reader.text("platform");
                 if (!reader.ok()) return reader.refusal();
                 // An absent or empty platform becomes "desktop_web", which is then checked like
                 // any other value.
                 std::string p = platform && !platform->empty() ? *platform : "desktop_web";
                 if (!platform_ok(p)) return http::error_response(request, 400, "invalid_platform", bad_platform);
                 // The token, its platform and the market time are recorded against the caller,
                 // capped at max_tokens_per_user.
                 tokens.add(caller.user_id(), std::get<std::string>(token), p, market.now_ms(), max_tokens_per_user);
                 return http::json_response(200, Json{{"registered", true}, {"platform", p}});
               });
             });

  routes.add(api::Access::signed_in, "DELETE", "/users/me/device-tokens",
             [&tokens](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& body) {
                 http::BodyReader reader(request, body);
                 auto token = token_field(request, reader);
                 if (auto* refusal = std::get_if<Response>(&token)) return std::move(*refusal);
                 // Tear-down may run twice: a token already gone is not an error.
                 bool removed = tokens.remove(caller.user_id(), std::get<std::string>(token));
                 return http::json_response(200, Json{{"deleted", removed}});
               });
             });
}

// Readings are keyed by symbol. Fired rules and price alerts use the same JSON shapes as the list
// routes.
Json report_json(const EvaluationReport& report) {
  Json readings = Json::object();
  for (const auto& [symbol, r] : report.readings)
    readings[symbol] = {{"price", r.price}, {"changePercent", r.change_percent}};
  Json rules = Json::array();
  for (const auto& r : report.fired.rules) rules.push_back(rule_json(r));
  Json alerts = Json::array();
  for (const auto& a : report.fired.price_alerts) alerts.push_back(price_alert_json(a));
  return {{"at", util::iso8601(report.at)},
          {"rulesEvaluated", report.rules},
          {"priceAlertsChecked", report.price_alerts},
          {"readings", std::move(readings)},
          {"firedRules", std::move(rules)},
          {"firedPriceAlerts", std::move(alerts)},
          {"quotesMs", report.quotes_ms},
          {"elapsedMs", report.total_ms}};
}

}  // namespace

void add_routes(api::RouteTable& routes, AlertStore& store, DeviceTokenStore& tokens,
                market::MarketService& market) {
  add_rule_routes(routes, store, market);
  add_price_alert_routes(routes, store);
  add_device_token_routes(routes, tokens, market);
}

void add_dev_routes(api::RouteTable& routes, Evaluator& evaluator) {
  // The route is open, so the handler takes no caller.
  routes.add(api::Access::open, "POST", "/dev/alerts/evaluate", [&evaluator](Request& request) {
    return http::with_json_body(request, [&](const Json& body) {
      http::BodyReader reader(request, body);
      auto raw_at = reader.text("at");
      if (!reader.ok()) return reader.refusal();
      std::optional<std::int64_t> at;
      if (raw_at && !raw_at->empty()) {
        // parse_time yields whole seconds and the evaluator takes milliseconds, so 12:00:01 and
        // 12:00:00 differ by 1000. An absent or empty `at` leaves the evaluator on the market
        // clock.
        auto seconds = util::parse_time(*raw_at);
        if (!seconds) return http::error_response(request, 400, "invalid_time", bad_time);
        at = *seconds * 1000;
      }
      return http::json_response(200, report_json(evaluator.run(at)));
    });
  });
}

}  // namespace vexa::server::alerts
