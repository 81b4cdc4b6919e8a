/*
 * Limits events per key over a sliding window, keeping each key's recent timestamps in a deque
 * inside one map guarded by `mutex_`. `admit` checks and records under a single lock, so two
 * concurrent attempts cannot both slip in at the limit. `record` and `blocked_for` split the check
 * and the record for failures counted after the fact.
 */
#include "auth/rate_limiter.hpp"

namespace vexa::server::auth {

WindowLimiter::WindowLimiter(std::size_t max_events, std::chrono::milliseconds window)
    : max_events_(max_events), window_ms_(window.count()) {}

std::int64_t WindowLimiter::wait_locked(const std::string& key, std::int64_t now_ms) {
  auto it = events_.find(key);
  if (it == events_.end()) return 0;
  auto& times = it->second;
  while (!times.empty() && times.front() <= now_ms - window_ms_) times.pop_front();
  if (times.size() < max_events_) return 0;
  // With a limit of 3, a 10,000 ms window, events at 1,000, 4,000 and 6,000, and now at 8,000, the
  // wait is 1,000 + 10,000 − 8,000 = 3,000.
  return times.front() + window_ms_ - now_ms;
}

void WindowLimiter::record_locked(const std::string& key, std::int64_t now_ms) {
  auto& times = events_[key];
  times.push_back(now_ms);
  // Only the newest `max_events_` matter for the decision.
  while (times.size() > max_events_) times.pop_front();
  // Keys of callers that went away are dropped now and then, so a spray of addresses cannot grow the map
  // without end.
  if (++since_prune_ >= 1024) prune(now_ms);
}

std::int64_t WindowLimiter::blocked_for(const std::string& key, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  return wait_locked(key, now_ms);
}

void WindowLimiter::record(const std::string& key, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  record_locked(key, now_ms);
}

std::int64_t WindowLimiter::admit(const std::string& key, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  // A limit of zero blocks every key for a full window.
  if (max_events_ == 0) return window_ms_;
  std::int64_t wait = wait_locked(key, now_ms);
  if (wait == 0) record_locked(key, now_ms);
  return wait;
}

void WindowLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  events_.erase(key);
}

void WindowLimiter::prune(std::int64_t now_ms) {
  since_prune_ = 0;
  std::erase_if(events_, [&](const auto& entry) {
    // Keys whose newest event has left the window are dropped.
    return entry.second.empty() || entry.second.back() <= now_ms - window_ms_;
  });
}

}  // namespace vexa::server::auth
