/*
 * Stores users' alert rules and price alerts in SQLite and reads them back for the API and the
 * evaluator. Each method takes a connection from db_ for its own span. create_rule, change_rule,
 * create_price_alert and record do their checks and writes inside one storage::Transaction and
 * commit only after the last write. Numbers go in as text and are parsed back by the helpers
 * below. read_rule and read_alert turn a row into a struct by fixed column index. record is the
 * evaluator's write path: it applies verdicts and hits, then rereads the rows it actually changed.
 */
#include "alerts/alert_store.hpp"

#include <charconv>

namespace vexa::server::alerts {
namespace {

// Prices and thresholds are kept as the shortest decimal text that reads back as the same number, so the
// number compared is exactly the number stored (and the SQL stays portable).
std::string number_text(double value) {
  // The shortest round-trip form of a double is at most 24 characters, so 32 always fits.
  char buf[32];
  // to_chars writes no terminator; the string is built from buf up to the returned end, so 200.5
  // becomes "200.5".
  auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}
// A NULL column gives nullopt, and so does text from_chars cannot parse, so a bad value reads as
// absent instead of failing the row.
std::optional<double> optional_number(const storage::Statement& s, int column) {
  if (s.is_null(column)) return std::nullopt;
  std::string text = s.text(column);
  double value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return std::nullopt;
  return value;
}
// For columns the struct needs a plain number for: a NULL or unparsable value becomes 0.
double number(const storage::Statement& s, int column) { return optional_number(s, column).value_or(0); }

// read_rule reads by position in this list, so adding or moving a column means changing both.
constexpr std::string_view rule_columns =
    "id, user_id, symbol, operator, threshold, message, status, last_price, triggered_at, trigger_count, "
    "deliver_push, deliver_email, created_at, updated_at";

Rule read_rule(const storage::Statement& s) {
  Rule r;
  r.id = s.text(0);
  r.user_id = s.text(1);
  r.symbol = s.text(2);
  // Operator text parse_operator does not know is read as gt, and an unknown status below as
  // paused, so the row is still returned.
  r.op = parse_operator(s.text(3)).value_or(Operator::gt);
  r.threshold = number(s, 4);
  r.message = s.optional_text(5);
  r.status = parse_status(s.text(6)).value_or(Status::paused);
  r.last_price = optional_number(s, 7);
  r.triggered_at = s.optional_int64(8);
  r.trigger_count = s.int64(9);
  r.deliver_push = s.int64(10) != 0;
  r.deliver_email = s.int64(11) != 0;
  r.created_at = s.int64(12);
  r.updated_at = s.int64(13);
  return r;
}

// read_alert reads by position in this list; an unknown condition is read as above.
constexpr std::string_view alert_columns =
    "id, user_id, symbol, asset_type, condition, threshold, note, triggered, triggered_at, triggered_price, "
    "created_at";

PriceAlert read_alert(const storage::Statement& s) {
  PriceAlert a;
  a.id = s.text(0);
  a.user_id = s.text(1);
  a.symbol = s.text(2);
  a.asset_type = s.text(3);
  a.condition = parse_condition(s.text(4)).value_or(Condition::above);
  a.threshold = number(s, 5);
  a.note = s.optional_text(6);
  a.triggered = s.int64(7) != 0;
  a.triggered_at = s.optional_int64(8);
  a.triggered_price = optional_number(s, 9);
  a.created_at = s.int64(10);
  return a;
}

// Matching on user_id as well as id means an id belonging to another user finds nothing and yields
// nullopt.
std::optional<Rule> find_rule(storage::Connection& c, const std::string& user_id, const std::string& id) {
  auto s = c.prepare("SELECT " + std::string(rule_columns) + " FROM alert_rules WHERE user_id = ? AND id = ?");
  s.bind(1, user_id).bind(2, id);
  if (!s.step()) return std::nullopt;
  return read_rule(s);
}

// Binds the user to parameter 1 and returns column 0 of the first row; the step result is not
// checked because a COUNT(*) query yields one row.
std::int64_t count(storage::Connection& c, std::string_view sql, const std::string& user_id) {
  auto s = c.prepare(sql);
  s.bind(1, user_id);
  s.step();
  return s.int64(0);
}

}  // namespace

std::vector<Rule> SqliteAlertStore::rules(const std::string& user_id, std::optional<Status> status,
                                          const std::optional<std::string>& symbol) {
  std::string sql = "SELECT " + std::string(rule_columns) + " FROM alert_rules WHERE user_id = ?";
  // Parameter 2 is bound in both forms, to the requested status or to archived for the <> form,
  // which keeps the optional symbol at parameter 3.
  sql += status ? " AND status = ?" : " AND status <> ?";
  if (symbol) sql += " AND symbol = ?";
  // id DESC orders rules created in the same millisecond, so the listing is stable.
  sql += " ORDER BY created_at DESC, id DESC";
  auto c = db_.acquire();
  auto s = c->prepare(sql);
  s.bind(1, user_id).bind(2, name(status.value_or(Status::archived)));
  if (symbol) s.bind(3, *symbol);
  std::vector<Rule> out;
  while (s.step()) out.push_back(read_rule(s));
  return out;
}

std::optional<Rule> SqliteAlertStore::rule(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  return find_rule(*c, user_id, id);
}

std::optional<RuleRefusal> SqliteAlertStore::create_rule(const Rule& r, int limit) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // The count and the insert share one transaction; with limit 10 and 10 existing rules the new
  // one is refused as too_many. Success returns nullopt.
  if (count(*c, "SELECT COUNT(*) FROM alert_rules WHERE user_id = ?", r.user_id) >= limit)
    return RuleRefusal::too_many;
  // last_price and triggered_at start NULL and trigger_count 0, whatever the passed Rule holds.
  c->prepare(
       "INSERT INTO alert_rules (id, user_id, symbol, operator, threshold, message, status, last_price, "
       "triggered_at, trigger_count, deliver_push, deliver_email, created_at, updated_at) "
       "VALUES (?, ?, ?, ?, ?, ?, ?, NULL, NULL, 0, ?, ?, ?, ?)")
      .bind(1, r.id)
      .bind(2, r.user_id)
      .bind(3, r.symbol)
      .bind(4, name(r.op))
      .bind(5, number_text(r.threshold))
      .bind(6, r.message)
      .bind(7, name(r.status))
      .bind(8, r.deliver_push ? 1 : 0)
      .bind(9, r.deliver_email ? 1 : 0)
      .bind(10, r.created_at)
      .bind(11, r.updated_at)
      .run();
  tx.commit();
  return std::nullopt;
}

std::variant<Rule, RuleRefusal> SqliteAlertStore::change_rule(const std::string& user_id, const std::string& id,
                                                              const RuleChange& change, std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  auto rule = find_rule(*c, user_id, id);
  if (!rule) return RuleRefusal::not_found;
  if (rule->status == Status::archived) return RuleRefusal::archived;
  // Example: a paused rule set to ACTIVE rearms, and a threshold moved from 100 to 105 rearms, but
  // sending the same 100 again does not. An absent status compares unequal to active.
  bool rearm = (change.status == Status::active && rule->status != Status::active) ||
               (change.threshold && *change.threshold != rule->threshold);
  if (change.threshold) rule->threshold = *change.threshold;
  if (change.status) rule->status = *change.status;
  if (change.message) rule->message = *change.message;
  if (change.deliver_push) rule->deliver_push = *change.deliver_push;
  if (change.deliver_email) rule->deliver_email = *change.deliver_email;
  // The time comes from the caller; no clock is read here.
  rule->updated_at = now;
  c->prepare(
       "UPDATE alert_rules SET threshold = ?, status = ?, message = ?, deliver_push = ?, deliver_email = ?, "
       "updated_at = ? WHERE user_id = ? AND id = ?")
      .bind(1, number_text(rule->threshold))
      .bind(2, name(rule->status))
      .bind(3, rule->message)
      .bind(4, rule->deliver_push ? 1 : 0)
      .bind(5, rule->deliver_email ? 1 : 0)
      .bind(6, now)
      .bind(7, user_id)
      .bind(8, id)
      .run();
  // A crossing counts from the first price seen after arming, never from one seen before.
  if (rearm)
    c->prepare("UPDATE alert_rules SET previous_price = NULL WHERE user_id = ? AND id = ?")
        .bind(1, user_id)
        .bind(2, id)
        .run();
  tx.commit();
  // The returned rule is the one read before the update with the changes applied in memory;
  // last_price, triggered_at and trigger_count are as they were.
  return *rule;
}

bool SqliteAlertStore::remove_rule(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  // True only when a row matched both the user and the id.
  return c->prepare("DELETE FROM alert_rules WHERE user_id = ? AND id = ?").bind(1, user_id).bind(2, id).run() > 0;
}

std::vector<PriceAlert> SqliteAlertStore::price_alerts(const std::string& user_id, bool triggered_only) {
  std::string sql = "SELECT " + std::string(alert_columns) + " FROM price_alerts WHERE user_id = ?";
  if (triggered_only) sql += " AND triggered = 1";
  sql += " ORDER BY created_at DESC, id DESC";
  auto c = db_.acquire();
  auto s = c->prepare(sql);
  s.bind(1, user_id);
  std::vector<PriceAlert> out;
  while (s.step()) out.push_back(read_alert(s));
  return out;
}

// Refusals are checked in order: a missing user or a GUEST role gives full_account_required before
// the limit is counted.
std::variant<PriceAlert, PriceAlertRefusal> SqliteAlertStore::create_price_alert(const PriceAlert& a, int limit) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  {
    auto s = c->prepare("SELECT role FROM users WHERE id = ?");
    s.bind(1, a.user_id);
    // A user id with no users row is refused the same way as a guest.
    if (!s.step() || s.text(0) == "GUEST") return PriceAlertRefusal::full_account_required;
  }
  if (count(*c, "SELECT COUNT(*) FROM price_alerts WHERE user_id = ?", a.user_id) >= limit)
    return PriceAlertRefusal::too_many;
  c->prepare(
       "INSERT INTO price_alerts (id, user_id, symbol, asset_type, condition, threshold, note, triggered, "
       "triggered_at, triggered_price, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, NULL, NULL, ?)")
      .bind(1, a.id)
      .bind(2, a.user_id)
      .bind(3, a.symbol)
      .bind(4, a.asset_type)
      .bind(5, name(a.condition))
      .bind(6, number_text(a.threshold))
      .bind(7, a.note)
      .bind(8, a.created_at)
      .run();
  tx.commit();
  // Returns the alert as passed; the stored row starts untriggered with NULL trigger fields
  // regardless of what it carried.
  return a;
}

bool SqliteAlertStore::remove_price_alert(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  return c->prepare("DELETE FROM price_alerts WHERE user_id = ? AND id = ?").bind(1, user_id).bind(2, id).run() >
         0;
}

int SqliteAlertStore::remove_price_alerts(const std::string& user_id, bool triggered,
                                          const std::optional<std::string>& symbol) {
  auto c = db_.acquire();
  // With a symbol, every alert of that symbol is deleted whether triggered or not, and `triggered`
  // is not used; without one, rows are matched on the triggered flag. Returns the row count run()
  // reports.
  if (symbol)
    return c->prepare("DELETE FROM price_alerts WHERE user_id = ? AND symbol = ?")
        .bind(1, user_id)
        .bind(2, *symbol)
        .run();
  return c->prepare("DELETE FROM price_alerts WHERE user_id = ? AND triggered = ?")
      .bind(1, user_id)
      .bind(2, triggered ? 1 : 0)
      .run();
}

// Reads previous_price and evaluated_at, which rule_columns leaves out. A row whose operator does
// not parse is skipped here, unlike read_rule, which defaults it.
std::vector<ActiveRule> SqliteAlertStore::active_rules() {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT id, user_id, symbol, operator, threshold, previous_price, evaluated_at FROM alert_rules "
      "WHERE status = 'ACTIVE'");
  std::vector<ActiveRule> out;
  while (s.step()) {
    auto op = parse_operator(s.text(3));
    if (!op) continue;
    out.push_back({s.text(0), s.text(1), s.text(2), *op, number(s, 4), optional_number(s, 5), s.optional_int64(6)});
  }
  return out;
}

std::vector<PriceAlert> SqliteAlertStore::pending_price_alerts() {
  auto c = db_.acquire();
  // Not ordered; the evaluator handles these as a set.
  auto s = c->prepare("SELECT " + std::string(alert_columns) + " FROM price_alerts WHERE triggered = 0");
  std::vector<PriceAlert> out;
  while (s.step()) out.push_back(read_alert(s));
  return out;
}

Fired SqliteAlertStore::record(const std::vector<RuleVerdict>& verdicts,
                               const std::vector<std::pair<std::string, double>>& hits, std::int64_t at) {
  // The WHERE on ACTIVE and on triggered = 0 turns each update into a no-op for a row that changed
  // state since it was read, and only rows the update touched are collected and reported.
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  std::vector<std::string> fired_rules;
  for (const auto& v : verdicts) {
    if (v.fired) {
      // A fired rule becomes TRIGGERED with last and previous price both set to the price seen,
      // trigger_count raised by one, and evaluated_at, triggered_at and updated_at all set to
      // `at`.
      int changed = c->prepare(
                         "UPDATE alert_rules SET status = 'TRIGGERED', last_price = ?, previous_price = ?, "
                         "evaluated_at = ?, triggered_at = ?, trigger_count = trigger_count + 1, updated_at = ? "
                         "WHERE id = ? AND status = 'ACTIVE'")
                        .bind(1, number_text(v.price))
                        .bind(2, number_text(v.price))
                        .bind(3, at)
                        .bind(4, at)
                        .bind(5, at)
                        .bind(6, v.id)
                        .run();
      if (changed > 0) fired_rules.push_back(v.id);
    } else if (v.remember) {
      // Stores the price as the previous one for the next crossing check, leaving status and
      // updated_at alone. A verdict neither fired nor remembered writes nothing, so its
      // evaluated_at stays.
      c->prepare(
           "UPDATE alert_rules SET last_price = ?, previous_price = ?, evaluated_at = ? "
           "WHERE id = ? AND status = 'ACTIVE'")
          .bind(1, number_text(v.price))
          .bind(2, number_text(v.price))
          .bind(3, at)
          .bind(4, v.id)
          .run();
    }
  }
  std::vector<std::string> fired_alerts;
  for (const auto& [id, price] : hits) {
    int changed = c->prepare(
                       "UPDATE price_alerts SET triggered = 1, triggered_at = ?, triggered_price = ? "
                       "WHERE id = ? AND triggered = 0")
                      .bind(1, at)
                      .bind(2, number_text(price))
                      .bind(3, id)
                      .run();
    if (changed > 0) fired_alerts.push_back(id);
  }
  // Reread after all updates so callers get status and counts as stored, in the order the ids
  // fired.
  Fired fired;
  for (const auto& id : fired_rules) {
    auto s = c->prepare("SELECT " + std::string(rule_columns) + " FROM alert_rules WHERE id = ?");
    s.bind(1, id);
    if (s.step()) fired.rules.push_back(read_rule(s));
  }
  for (const auto& id : fired_alerts) {
    auto s = c->prepare("SELECT " + std::string(alert_columns) + " FROM price_alerts WHERE id = ?");
    s.bind(1, id);
    if (s.step()) fired.price_alerts.push_back(read_alert(s));
  }
  tx.commit();
  return fired;
}

}  // namespace vexa::server::alerts
