/*
 * Turns the assistant's price-alert request into a stored PriceAlert. It parses the condition,
 * copies the request's fields, stamps the creation time with the market clock given to the desk,
 * and asks the store to file the alert under the per-user cap. It then returns the stored alert as
 * JSON, or a refusal worded in the asker's language.
 */
#include "alerts/price_alert_desk.hpp"

#include "alerts/wire.hpp"
#include "util/crypto.hpp"

namespace vexa::server::alerts {

util::Result<nlohmann::json> PriceAlertDesk::file(const assistant::NewPriceAlert& in, text::Lang lang) {
  bool es = lang == text::Lang::es;
  auto condition = parse_condition(in.condition);
  if (!condition) return util::Error{es ? "Condición de alerta desconocida" : "Unknown alert condition"};
  PriceAlert alert;
  alert.id = util::random_token(12);
  alert.user_id = in.user_id;
  alert.symbol = in.symbol;
  alert.asset_type = in.asset_type;
  alert.condition = *condition;
  alert.threshold = in.threshold;
  if (in.note) {
    auto note = read_memo(*in.note, max_note_chars);
    // A note that read_memo refuses, for length or content, is dropped and the alert is still
    // filed, unlike the HTTP routes, which refuse the whole request.
    if (auto* kept = std::get_if<std::optional<std::string>>(&note)) alert.note = *kept;
  }
  alert.created_at = clock_();
  auto filed = store_.create_price_alert(alert, max_price_alerts);
  // The store answers either the filed alert or a refusal. Every refusal other than
  // full_account_required gets the "200 alerts" wording.
  if (auto* refusal = std::get_if<PriceAlertRefusal>(&filed)) {
    if (*refusal == PriceAlertRefusal::full_account_required)
      return util::Error{es ? "Las alertas de precio necesitan una cuenta completa: crea una o inicia sesión y "
                              "vuelve a pedírmelo."
                            : "Price alerts need a full account: create one or sign in, then ask me again."};
    return util::Error{es ? "Ya tienes 200 alertas de precio. Cancela alguna en Ajustes y vuelve a pedírmelo."
                          : "You already have 200 price alerts. Cancel some in Settings, then ask me again."};
  }
  return price_alert_json(std::get<PriceAlert>(filed));
}

}  // namespace vexa::server::alerts
