/*
 * Turns what an evaluation fired into activity-log entries and push messages. announce handles
 * fired rules, then fired price alerts; for each it records an entry when an ActivityRecorder was
 * given, then hands a message to push_to. push_to sends one copy per registered device token of
 * the user and logs a failed send without stopping. Rules check deliver_push; price alerts are
 * passed to push_to unconditionally. Titles and bodies are cut by push_text to the limits below.
 */
#include "alerts/announcer.hpp"

#include "log/log.hpp"

namespace vexa::server::alerts {
namespace {

constexpr std::size_t max_title_chars = 100;
constexpr std::size_t max_body_chars = 400;

// Decides the " up" or " down" in a price alert's title; below and change_pct_below read as down.
bool is_up(Condition c) { return c == Condition::above || c == Condition::change_pct_above; }

// "AAPL crossed above $200", as the app words a price alert without a note.
std::string alert_body(const PriceAlert& a) {
  std::string t = plain_number(a.threshold);
  switch (a.condition) {
    case Condition::above:
      return a.symbol + " crossed above $" + t;
    case Condition::below:
      return a.symbol + " dropped below $" + t;
    case Condition::change_pct_above:
      return a.symbol + " up more than " + t + "% on the day";
    case Condition::change_pct_below:
      return a.symbol + " down more than " + t + "% on the day";
  }
  // Reached only for a condition value outside the four cases, giving just the symbol.
  return a.symbol;
}

}  // namespace

PushMessage Announcer::rule_message(const Rule& rule) const {
  PushMessage m;
  m.title = push_text(rule.symbol + " alert", max_title_chars);
  m.body = push_text(describe(rule.symbol, rule.op, rule.threshold, rule.message), max_body_chars);
  // Collapse keys carry a per-kind prefix, so a rule and a price alert sharing an id get different
  // keys.
  m.data = {{"type", "alert_rule"}, {"ruleId", rule.id}, {"symbol", rule.symbol}, {"collapseKey", "alert-" + rule.id}};
  if (auto link = push_link(app_link_)) m.data["deepLink"] = *link;
  return m;
}

PushMessage Announcer::price_alert_message(const PriceAlert& a) const {
  PushMessage m;
  m.title = push_text(a.symbol + (is_up(a.condition) ? " up" : " down") + " \u2014 alert triggered", max_title_chars);
  // An empty note counts as none, so the generated body is used instead.
  m.body = push_text(a.note && !a.note->empty() ? *a.note : alert_body(a), max_body_chars);
  m.data = {{"type", "price_alert"}, {"alertId", a.id}, {"symbol", a.symbol}, {"collapseKey", "price-alert-" + a.id}};
  if (auto link = push_link(app_link_)) m.data["deepLink"] = *link;
  return m;
}

void Announcer::push_to(const std::string& user_id, PushMessage message, std::int64_t now_ms) {
  // Without a sender nothing is done and the token store is not read.
  if (!push_) return;
  for (const auto& token : tokens_.tokens(user_id)) {
    // The message is a by-value copy, so filling in each device's token changes only this copy and
    // reuses the same text.
    message.token = token;
    auto sent = push_->send(message, now_ms);
    // The token is never logged: it is the device's address.
    if (!sent) log::write("a push to a device of user " + user_id + " failed: " + sent.error().message);
  }
}

void Announcer::announce(const Fired& fired, std::int64_t now_ms) {
  for (const auto& rule : fired.rules) {
    if (activity_) {
      assistant::ActivityEntry e;
      e.source = "alerts";
      e.kind = "alert";
      e.category = "PRICE";
      e.ticker = rule.symbol;
      e.verb = rule.symbol + " alert fired" +
               (rule.last_price ? " at $" + plain_number(*rule.last_price) : std::string()) + ": " +
               describe(rule.symbol, rule.op, rule.threshold, std::nullopt);
      e.icon = "flag";
      e.status = "done";
      activity_->record(rule.user_id, e);
    }
    if (rule.deliver_push) push_to(rule.user_id, rule_message(rule), now_ms);
  }
  for (const auto& alert : fired.price_alerts) {
    if (activity_) {
      assistant::ActivityEntry e;
      e.source = "alerts";
      e.kind = "alert";
      e.category = "PRICE";
      e.ticker = alert.symbol;
      e.verb = "Price alert triggered: " + alert_body(alert);
      e.icon = "flag";
      e.status = "done";
      activity_->record(alert.user_id, e);
    }
    push_to(alert.user_id, price_alert_message(alert), now_ms);
  }
}

}  // namespace vexa::server::alerts
