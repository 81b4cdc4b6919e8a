/*
 * Runs one evaluation pass under mu_. It loads active rules and pending price alerts, takes one
 * reading per distinct symbol at the chosen instant, judges rules with fires and alerts with
 * holds, hands the outcome to the store in a single record call, and passes what fired to the
 * announcer. The report carries counts, readings and timings.
 */
#include "alerts/evaluator.hpp"

#include <chrono>

#include "market/data/format.hpp"
#include "market/data/quotes.hpp"

namespace vexa::server::alerts {

// An unknown symbol gives nullopt. The quote is asked for in whole seconds, so 12345 ms becomes
// 12.
std::optional<Reading> Evaluator::reading(const std::string& symbol, std::int64_t at_ms) {
  const market::Instrument* in = market_.resolve(symbol);
  if (!in) return std::nullopt;
  market::Quote q = market_.quote(*in, at_ms / 1000);
  // As every quote shows it, so a rule fires on the number the person sees.
  return Reading{market::format::price(q.snap.price), market::quotes::change_percent(q)};
}

namespace {
double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

EvaluationReport Evaluator::run(std::optional<std::int64_t> at_ms) {
  std::lock_guard lock(mu_);
  auto started = std::chrono::steady_clock::now();
  EvaluationReport report;
  // Without at_ms the market's own clock sets the instant.
  report.at = at_ms.value_or(market_.now_ms());
  auto rules = store_.active_rules();
  auto alerts = store_.pending_price_alerts();

  // One quote per symbol, taken before any rule is looked at.
  auto quotes_started = std::chrono::steady_clock::now();
  // A symbol that cannot be read stays mapped to nullopt, so it is not quoted again in this pass.
  std::map<std::string, std::optional<Reading>> seen;
  for (const auto& rule : rules)
    if (!seen.count(rule.symbol)) seen.emplace(rule.symbol, reading(rule.symbol, report.at));
  for (const auto& alert : alerts)
    if (!seen.count(alert.symbol)) seen.emplace(alert.symbol, reading(alert.symbol, report.at));
  report.quotes_ms = since(quotes_started);
  // Every rule and alert symbol was inserted above, so operator[] here finds existing entries.
  auto reading_of = [&](const std::string& symbol) -> const std::optional<Reading>& { return seen[symbol]; };

  std::vector<RuleVerdict> verdicts;
  verdicts.reserve(rules.size());
  for (const auto& rule : rules) {
    // A rule already evaluated at or after this instant is skipped, so repeating a pass for the
    // same `at` judges it once.
    if (rule.evaluated_at && *rule.evaluated_at >= report.at) continue;
    const auto& now = reading_of(rule.symbol);
    if (!now) continue;
    bool crossing = rule.op == Operator::crosses_up || rule.op == Operator::crosses_dn;
    verdicts.push_back({rule.id, now->price, fires(rule.op, rule.threshold, *now, rule.previous), crossing});
  }
  std::vector<std::pair<std::string, double>> hits;
  for (const auto& alert : alerts) {
    const auto& now = reading_of(alert.symbol);
    if (now && holds(alert.condition, alert.threshold, *now)) hits.emplace_back(alert.id, now->price);
  }
  // rules counts verdicts made, while price_alerts counts all pending alerts, hit or not.
  report.rules = verdicts.size();
  report.price_alerts = alerts.size();
  for (const auto& [symbol, r] : seen)
    if (r) report.readings[symbol] = *r;
  // The store is skipped when there is nothing to write; announce still runs, then with an empty
  // Fired.
  if (!verdicts.empty() || !hits.empty()) report.fired = store_.record(verdicts, hits, report.at);
  announcer_.announce(report.fired, report.at);
  report.total_ms = since(started);
  return report;
}

}  // namespace vexa::server::alerts
