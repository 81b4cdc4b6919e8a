// When each bot job runs next: fixed UTC hours whatever the season, weekends skipped by the weekday jobs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bot/schedule.hpp"
#include "util/checked.hpp"
#include "util/clock.hpp"

namespace vexa::server::bot {
namespace {

// Parses a calendar string into seconds and dereferences the result unchecked, so every literal
// handed to it in these tests must be one util::parse_calendar accepts.
market::Seconds at(const std::string& iso) { return *util::parse_calendar(iso); }

// Each case is a job, the instant it is asked from, and the run next_time must give. A run at
// exactly the asking instant is not returned, so 13:00 gives 13:30. Friday 21:10 jumps to Monday
// for the weekday jobs. The monthly job moves to the next weekday when the 1st is a weekend, so
// after 2026-07-31 it runs on Monday 2026-08-03.
TEST(BotSchedule, NextTimesAcrossTheWeekAndTheWeekend) {
  struct Case {
    Job job;
    const char* now;
    const char* next;
  };
  // 2026-12-16 is a Wednesday, 2026-12-18 a Friday; 2026-08-01 and 2027-05-01 are Saturdays.
  const Case cases[] = {
      {Job::reconcile_stocks, "2026-12-16T12:20:00Z", "2026-12-16T13:30:00Z"},
      {Job::reconcile_stocks, "2026-12-16T12:50:00Z", "2026-12-16T13:00:00Z"},
      {Job::reconcile_stocks, "2026-12-16T13:00:00Z", "2026-12-16T13:30:00Z"},
      {Job::reconcile_stocks, "2026-12-16T20:40:00Z", "2026-12-17T13:30:00Z"},
      {Job::reconcile_stocks, "2026-12-18T21:10:00Z", "2026-12-21T13:30:00Z"},
      {Job::daily_risk_check_stocks, "2026-12-18T21:10:00Z", "2026-12-21T19:45:00Z"},
      {Job::daily_risk_check_stocks, "2026-12-16T19:44:00Z", "2026-12-16T19:45:00Z"},
      {Job::postclose_snapshot_stocks, "2026-12-18T21:10:00Z", "2026-12-21T20:15:00Z"},
      {Job::weekly_rebalance_crypto, "2026-12-18T21:10:00Z", "2026-12-21T14:00:00Z"},
      {Job::weekly_rebalance_crypto, "2026-12-21T14:00:00Z", "2026-12-28T14:00:00Z"},
      {Job::weekly_digest, "2026-12-18T21:10:00Z", "2026-12-20T09:00:00Z"},
      {Job::risk_check_crypto_1, "2026-12-18T21:10:00Z", "2026-12-19T00:30:00Z"},
      {Job::risk_check_crypto_2, "2026-12-18T21:10:00Z", "2026-12-19T14:00:00Z"},
      {Job::reconcile_crypto, "2026-12-18T21:10:00Z", "2026-12-18T22:00:00Z"},
      {Job::postclose_snapshot_crypto, "2026-12-18T21:10:00Z", "2026-12-18T23:55:00Z"},
      {Job::monthly_rebalance_stocks, "2026-12-16T12:20:00Z", "2027-01-01T14:00:00Z"},
      {Job::monthly_rebalance_stocks, "2026-07-31T15:00:00Z", "2026-08-03T14:00:00Z"},
      {Job::monthly_rebalance_stocks, "2027-04-30T15:00:00Z", "2027-05-03T14:00:00Z"},
      {Job::monthly_rebalance_stocks, "2026-08-03T13:59:00Z", "2026-08-03T14:00:00Z"},
      // Summer and winter alike: no daylight-saving shift.
      {Job::daily_risk_check_stocks, "2026-07-15T12:00:00Z", "2026-07-15T19:45:00Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(info(c.job).id) + " after " + c.now);
    // Both instants go through iso8601 as seconds times 1000, so a mismatch prints readable times
    // instead of raw counts.
    EXPECT_EQ(util::iso8601(next_time(c.job, at(c.now)) * 1000), util::iso8601(at(c.next) * 1000));
  }
}

// For each job, chains next_time fifty times from the same Friday evening. Each result must be
// strictly later than the one before, so feeding a result back in never repeats or goes backwards.
TEST(BotSchedule, EveryJobHasOneIdAndAlwaysMovesForward) {
  std::set<std::string_view> ids;
  for (const auto& j : jobs()) {
    // insert sets .second to false when the id is already in the set.
    EXPECT_TRUE(ids.insert(j.id).second) << j.id;
    market::Seconds t = at("2026-12-18T21:10:00Z");
    for (int i = 0; i < 50; ++i) {
      market::Seconds next = next_time(j.job, t);
      ASSERT_GT(next, t) << j.id;
      t = next;
    }
  }
  // With every id unique, the size of the set pins the job list at ten entries.
  EXPECT_EQ(ids.size(), 10u);
}

}  // namespace
}  // namespace vexa::server::bot
