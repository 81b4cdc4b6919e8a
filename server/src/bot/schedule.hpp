#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "market/time/civil_time.hpp"

// The bot portfolios' jobs and when each runs next. Every time is a fixed UTC hour: the US-Eastern cadences
// are pinned to their winter offset and never move with daylight saving, so the same instant always gives
// the same next time. The AI Portfolio panel lists this table; change both together.
namespace vexa::server::bot {

enum class Kind { stocks, crypto, both };

enum class Job {
  monthly_rebalance_stocks,
  weekly_rebalance_crypto,
  daily_risk_check_stocks,
  risk_check_crypto_1,
  risk_check_crypto_2,
  reconcile_stocks,
  reconcile_crypto,
  postclose_snapshot_stocks,
  postclose_snapshot_crypto,
  weekly_digest,
};

struct JobInfo {
  Job job;
  std::string_view id;
  std::string_view event;
  Kind kind;
};

std::span<const JobInfo> jobs();
const JobInfo& info(Job job);

// The first time the job runs strictly after `now` (UTC seconds). Searches are bounded (14 days for a
// weekday rule, 8 for a weekly one); when nothing qualifies the answer is `now`.
market::Seconds next_time(Job job, market::Seconds now);

}  // namespace vexa::server::bot
