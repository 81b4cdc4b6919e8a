/*
 * Computes, for each bot job, the next UTC instant it is due after a given moment. next_time picks
 * a rule for each job. Fixed daily or weekday times and weekly days go through first_day, which
 * walks forward day by day from now's day. The monthly rebalance and the stocks reconcile have
 * their own rules, and the crypto reconcile is simply the next whole hour. The table pairs each
 * job with its id, display event and kind, and jobs and info read it.
 */
#include "bot/schedule.hpp"

#include <array>

namespace vexa::server::bot {
namespace {

using market::Day;
using market::Seconds;

// One entry per Job value, in enum order. info searches it linearly, so a value missing from it
// would get the first entry.
constexpr std::array<JobInfo, 10> table{{
    {Job::monthly_rebalance_stocks, "monthly-rebalance-stocks", "Monthly rebalance (stocks)", Kind::stocks},
    {Job::weekly_rebalance_crypto, "weekly-rebalance-crypto", "Weekly rebalance (crypto)", Kind::crypto},
    {Job::daily_risk_check_stocks, "daily-risk-check-stocks", "Daily risk check (stocks)", Kind::stocks},
    {Job::risk_check_crypto_1, "risk-check-crypto-1", "Risk check (crypto, post-close)", Kind::crypto},
    {Job::risk_check_crypto_2, "risk-check-crypto-2", "Risk check (crypto, mid-day)", Kind::crypto},
    {Job::reconcile_stocks, "reconcile-stocks", "Alpaca reconcile (stocks)", Kind::stocks},
    {Job::reconcile_crypto, "reconcile-crypto", "Alpaca reconcile (crypto)", Kind::crypto},
    {Job::postclose_snapshot_stocks, "postclose-snapshot-stocks", "Postclose NAV snapshot (stocks)", Kind::stocks},
    {Job::postclose_snapshot_crypto, "postclose-snapshot-crypto", "Postclose NAV snapshot (crypto)", Kind::crypto},
    {Job::weekly_digest, "weekly-digest", "Weekly digest email", Kind::both},
}};

// Seconds into the day, e.g. hm(19, 45) = 68400 + 2700 = 71100.
constexpr Seconds hm(int hour, int minute) { return hour * 3600 + minute * 60; }

bool weekday(Day day) { return !market::is_weekend(day); }

// The first day from `now`'s day on (at most `span` days) whose `at` time lies after `now` and that `fits`.
template <typename Fits>
Seconds first_day(Seconds now, Seconds at, int span, Fits fits) {
  Day today = market::day_of(now);
  for (int i = 0; i < span; ++i) {
    Day d = today + i;
    Seconds t = market::start_of(d) + at;
    // Strict >, so when now is exactly today's `at`, today is passed over. At 14:30 with `at` =
    // 14:00, the first candidate that qualifies is tomorrow's 14:00.
    if (t > now && fits(d)) return t;
  }
  return now;
}

Seconds daily(Seconds now, Seconds at) {
  // A span of 2 covers today's and tomorrow's time.
  return first_day(now, at, 2, [](Day) { return true; });
}
Seconds weekdays(Seconds now, Seconds at) { return first_day(now, at, 14, weekday); }
Seconds weekly(Seconds now, Seconds at, int iso_weekday) {
  // A span of 8 reaches the same weekday a week on, which is needed when today is that weekday but
  // its time has already passed.
  return first_day(now, at, 8, [iso_weekday](Day d) { return market::iso_weekday(d) == iso_weekday; });
}

// The first Monday-to-Friday day of this month at 14:00 when still ahead, else of the next month.
Seconds monthly_first_trading_day(Seconds now) {
  market::Civil c = market::civil_from_days(market::day_of(now));
  auto first_weekday_of = [](int year, unsigned month) {
    Day d = market::days_from_civil(year, month, 1);
    // Only Saturdays and Sundays are skipped, so a month starting on a Saturday gives the 3rd. No
    // other day is passed over.
    for (int i = 0; i < 7 && market::is_weekend(d); ++i) ++d;
    return d;
  };
  Seconds t = market::start_of(first_weekday_of(c.year, c.month)) + hm(14, 0);
  if (t > now) return t;
  // December rolls over to January of the next year.
  int year = c.month == 12 ? c.year + 1 : c.year;
  unsigned month = c.month == 12 ? 1 : c.month + 1;
  return market::start_of(first_weekday_of(year, month)) + hm(14, 0);
}

// Every half hour from 13:00 until before 21:00 on weekdays; outside those hours the next weekday's 13:30.
Seconds reconcile_stocks(Seconds now) {
  // Next half-hour boundary strictly after now: 13:10 gives 13:30, and 13:30 itself gives 14:00.
  Seconds next = (now / 1800 + 1) * 1800;
  Day d = market::day_of(next);
  Seconds into_day = next - market::start_of(d);
  if (into_day >= hm(13, 0) && into_day < hm(21, 0) && weekday(d)) return next;
  // 20:40 gives 21:00, which fails the window, so the answer is the next weekday's 13:30. From
  // 08:00 on a weekday it is that day's 13:30, so the 13:00 slot is reached only from between
  // 12:30 and 13:00.
  return weekdays(now, hm(13, 30));
}

}  // namespace

std::span<const JobInfo> jobs() { return table; }

const JobInfo& info(Job job) {
  for (const auto& j : table)
    if (j.job == job) return j;
  return table[0];
}

Seconds next_time(Job job, Seconds now) {
  switch (job) {
    case Job::monthly_rebalance_stocks:
      return monthly_first_trading_day(now);
    case Job::weekly_rebalance_crypto:
      return weekly(now, hm(14, 0), 1);
    case Job::daily_risk_check_stocks:
      return weekdays(now, hm(19, 45));
    case Job::risk_check_crypto_1:
      return daily(now, hm(0, 30));
    case Job::risk_check_crypto_2:
      return daily(now, hm(14, 0));
    case Job::reconcile_stocks:
      return reconcile_stocks(now);
    case Job::reconcile_crypto:
      // Next whole hour on every day: (floor(now / 3600) + 1) * 3600.
      return (now / 3600 + 1) * 3600;
    case Job::postclose_snapshot_stocks:
      return weekdays(now, hm(20, 15));
    case Job::postclose_snapshot_crypto:
      return daily(now, hm(23, 55));
    case Job::weekly_digest:
      return weekly(now, hm(9, 0), 7);
  }
  return now;
}

}  // namespace vexa::server::bot
