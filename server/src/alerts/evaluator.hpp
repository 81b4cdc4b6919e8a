#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "alerts/alert_store.hpp"
#include "alerts/announcer.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::alerts {

// What one evaluation did.
struct EvaluationReport {
  std::int64_t at = 0;                       // the market instant, milliseconds
  std::size_t rules = 0;                     // active rules evaluated (not yet evaluated at this instant)
  std::size_t price_alerts = 0;              // pending price alerts checked
  std::map<std::string, Reading> readings;   // one per symbol
  Fired fired;
  // Where the time went, for the benchmark: the quotes alone, and the whole evaluation with its writes.
  double quotes_ms = 0;
  double total_ms = 0;
};

// Evaluates every active rule and pending price alert at an instant of the market clock: one quote per
// symbol, whatever the number of rules on it; every price seen and every firing recorded in one
// transaction; then the announcements. A crossing rule is evaluated at most once per instant, and only at
// instants after its previous evaluation, so crossings are always between two successive instants; a fired
// rule waits for a later instant too, so a clock that stands still fires nothing twice. Other rules keep no
// state between evaluations, which keeps an evaluation's writes to what changed.
class Evaluator {
 public:
  Evaluator(AlertStore& store, market::MarketService& market, Announcer& announcer)
      : store_(store), market_(market), announcer_(announcer) {}

  // At the market clock's time when `at_ms` is not given. Evaluations run one at a time.
  EvaluationReport run(std::optional<std::int64_t> at_ms = std::nullopt);

  // The reading of a symbol at an instant; nothing when the market does not know it.
  std::optional<Reading> reading(const std::string& symbol, std::int64_t at_ms);

 private:
  AlertStore& store_;
  market::MarketService& market_;
  Announcer& announcer_;
  std::mutex mu_;
};

}  // namespace vexa::server::alerts
