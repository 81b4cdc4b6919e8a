/*
 * Brings every bot portfolio up to the market clock. For each profile it creates the portfolio
 * when missing, collects every job whose scheduled time falls after the processed instant and no
 * later than now, runs them in time order on the stored state and open trades, and saves the
 * result with one apply. The mutex makes whole passes run one at a time.
 */
#include "bot/desk.hpp"

#include <algorithm>
#include <utility>

namespace vexa::server::bot {
namespace {

using market::Seconds;

constexpr int history_days = 200;

// The first weekday at 14:00 from `history_days` before `now`.
Seconds inception(Seconds now) {
  // Example: if 200 days back is a Saturday, the loop moves to Monday and inception is Monday at
  // 14:00.
  market::Day d = market::day_of(now) - history_days;
  while (market::is_weekend(d)) ++d;
  return market::start_of(d) + 14 * 3600;
}

}  // namespace

void BotDesk::catch_up() {
  std::lock_guard lock(mu_);
  Seconds now = now_();
  for (const auto& profile : profiles()) catch_up(profile, now);
}

void BotDesk::catch_up(const Profile& profile, Seconds now) {
  auto stored = store_.portfolio(profile.id);
  std::vector<std::pair<Seconds, Job>> due;
  if (!stored) {
    BotPortfolio fresh;
    fresh.id = profile.id;
    fresh.kind = profile.kind;
    fresh.name = profile.name;
    fresh.status = "ACTIVE";
    fresh.cash = fresh.initial_nav = fresh.peak_nav = profile.initial_cash;
    Seconds start = std::min(inception(now), now);
    fresh.inception_at = start * 1000;
    fresh.processed_until = start * 1000;
    store_.create(fresh);
    stored = store_.portfolio(profile.id);
    if (!stored) return;
    // The first positions are taken when the bot starts, not at its first scheduled rebalance.
    due.emplace_back(start, profile.rebalance);
  }
  // Stored instants are milliseconds and the schedule works in seconds, so the sub-second part is
  // dropped.
  Seconds from = stored->processed_until / 1000;
  std::vector<Job> acting{profile.rebalance};
  acting.insert(acting.end(), profile.risk_checks.begin(), profile.risk_checks.end());
  acting.insert(acting.end(), profile.snapshots.begin(), profile.snapshots.end());
  for (Job job : acting) {
    // t > from skips a job at exactly the processed instant, which already ran; t <= now stops at
    // the present.
    for (Seconds t = next_time(job, from); t > from && t <= now;) {
      due.emplace_back(t, job);
      Seconds next = next_time(job, t);
      // Stops when next_time does not move forward, which would otherwise loop forever.
      if (next <= t) break;
      t = next;
    }
  }
  if (due.empty()) return;
  // Jobs at the same instant run in the table's order: rebalance, then risk checks, then snapshots.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : static_cast<int>(a.second) < static_cast<int>(b.second);
  });
  Run run{*stored, store_.open_trades(profile.id), {}};
  for (const auto& [at, job] : due) run_job(run, profile, job, at, price_);
  // max keeps processed_until from moving backward when the clock reads earlier than the stored
  // value.
  run.portfolio.processed_until = std::max(stored->processed_until, now * 1000);
  run.changes.portfolio = run.portfolio;
  store_.apply(run.changes);
}

}  // namespace vexa::server::bot
