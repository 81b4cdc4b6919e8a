#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "alerts/rules.hpp"
#include "storage/sqlite.hpp"

namespace vexa::server::alerts {

struct Rule {
  std::string id;
  std::string user_id;
  std::string symbol;
  Operator op = Operator::gt;
  double threshold = 0;
  std::optional<std::string> message;
  Status status = Status::active;
  std::optional<double> last_price;          // the price when it last fired (crossing rules: of every evaluation)
  std::optional<std::int64_t> triggered_at;  // milliseconds, market clock
  std::int64_t trigger_count = 0;
  bool deliver_push = true;
  bool deliver_email = false;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

// What a change sets; an absent field keeps its value (`message` present but empty clears the memo).
struct RuleChange {
  std::optional<double> threshold;
  std::optional<Status> status;
  std::optional<std::optional<std::string>> message;
  std::optional<bool> deliver_push;
  std::optional<bool> deliver_email;
};

enum class RuleRefusal {
  not_found,  // no such rule among the user's
  archived,   // archived rules are kept as they are
  too_many,
};

struct PriceAlert {
  std::string id;
  std::string user_id;
  std::string symbol;
  std::string asset_type;  // STOCK, CRYPTO, FOREX or COMMODITY
  Condition condition = Condition::above;
  double threshold = 0;
  std::optional<std::string> note;
  bool triggered = false;  // once triggered it stays so ("unread") until cancelled
  std::optional<std::int64_t> triggered_at;
  std::optional<double> triggered_price;
  std::int64_t created_at = 0;
};

enum class PriceAlertRefusal {
  full_account_required,  // guests keep no price alerts
  too_many,
};

// An active rule as the evaluator needs it, with its crossing state.
struct ActiveRule {
  std::string id;
  std::string user_id;
  std::string symbol;
  Operator op = Operator::gt;
  double threshold = 0;
  std::optional<double> previous;             // the price of its previous evaluation since it was armed
  std::optional<std::int64_t> evaluated_at;   // when that was
};

// One rule's evaluation: the price it saw at the instant, and whether it fired. Only crossing rules need the
// price of every evaluation kept (`remember`); the others are written when they fire.
struct RuleVerdict {
  std::string id;
  double price = 0;
  bool fired = false;
  bool remember = false;
};

// What one evaluation changed: the rules and price alerts that fired, as stored afterwards.
struct Fired {
  std::vector<Rule> rules;
  std::vector<PriceAlert> price_alerts;
};

// Where each user's alert rules and price alerts live, and what the evaluator reads and records. Lists run
// newest first. Every change is one transaction; an evaluation is recorded as one.
class AlertStore {
 public:
  virtual ~AlertStore() = default;

  // The user's rules with this status (all but archived ones without it), of one symbol when given.
  virtual std::vector<Rule> rules(const std::string& user_id, std::optional<Status> status,
                                  const std::optional<std::string>& symbol) = 0;
  // One of the user's rules (archived ones too).
  virtual std::optional<Rule> rule(const std::string& user_id, const std::string& id) = 0;
  virtual std::optional<RuleRefusal> create_rule(const Rule& rule, int limit) = 0;
  // Re-arming (status ACTIVE) or a new threshold starts the crossing state afresh; the trigger history
  // stays.
  virtual std::variant<Rule, RuleRefusal> change_rule(const std::string& user_id, const std::string& id,
                                                      const RuleChange& change, std::int64_t now) = 0;
  virtual bool remove_rule(const std::string& user_id, const std::string& id) = 0;

  virtual std::vector<PriceAlert> price_alerts(const std::string& user_id, bool triggered_only) = 0;
  virtual std::variant<PriceAlert, PriceAlertRefusal> create_price_alert(const PriceAlert& alert, int limit) = 0;
  virtual bool remove_price_alert(const std::string& user_id, const std::string& id) = 0;
  // Removes the user's triggered alerts, or those of one symbol; the number removed.
  virtual int remove_price_alerts(const std::string& user_id, bool triggered,
                                  const std::optional<std::string>& symbol) = 0;

  // Every active rule of every user, and every price alert not yet triggered.
  virtual std::vector<ActiveRule> active_rules() = 0;
  virtual std::vector<PriceAlert> pending_price_alerts() = 0;
  // Stores the prices seen at `at` and fires the rules and alerts named, in one transaction. A rule fires
  // only while still active and an alert only while still pending, so a rule paused meanwhile, or an
  // evaluation repeated at once, fires nothing twice.
  virtual Fired record(const std::vector<RuleVerdict>& rules, const std::vector<std::pair<std::string, double>>& hits,
                       std::int64_t at) = 0;
};

class SqliteAlertStore final : public AlertStore {
 public:
  explicit SqliteAlertStore(storage::Database& db) : db_(db) {}
  std::vector<Rule> rules(const std::string& user_id, std::optional<Status> status,
                          const std::optional<std::string>& symbol) override;
  std::optional<Rule> rule(const std::string& user_id, const std::string& id) override;
  std::optional<RuleRefusal> create_rule(const Rule& rule, int limit) override;
  std::variant<Rule, RuleRefusal> change_rule(const std::string& user_id, const std::string& id,
                                              const RuleChange& change, std::int64_t now) override;
  bool remove_rule(const std::string& user_id, const std::string& id) override;
  std::vector<PriceAlert> price_alerts(const std::string& user_id, bool triggered_only) override;
  std::variant<PriceAlert, PriceAlertRefusal> create_price_alert(const PriceAlert& alert, int limit) override;
  bool remove_price_alert(const std::string& user_id, const std::string& id) override;
  int remove_price_alerts(const std::string& user_id, bool triggered,
                          const std::optional<std::string>& symbol) override;
  std::vector<ActiveRule> active_rules() override;
  std::vector<PriceAlert> pending_price_alerts() override;
  Fired record(const std::vector<RuleVerdict>& rules, const std::vector<std::pair<std::string, double>>& hits,
               std::int64_t at) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::alerts
