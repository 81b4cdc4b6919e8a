#include "auth/rate_limiter.hpp"

namespace vexa::server::auth {

FailureLimiter::FailureLimiter(std::size_t max_failures, std::chrono::milliseconds window)
    : max_failures_(max_failures), window_ms_(window.count()) {}

std::int64_t FailureLimiter::blocked_for(const std::string& key, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(key);
  if (it == failures_.end()) return 0;
  auto& times = it->second;
  while (!times.empty() && times.front() <= now_ms - window_ms_) times.pop_front();
  if (times.size() < max_failures_) return 0;
  return times.front() + window_ms_ - now_ms;
}

void FailureLimiter::record_failure(const std::string& key, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  auto& times = failures_[key];
  times.push_back(now_ms);
  // Only the newest `max_failures_` matter for the decision.
  while (times.size() > max_failures_) times.pop_front();
  if (++since_prune_ >= 1024) prune(now_ms);
}

void FailureLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  failures_.erase(key);
}

void FailureLimiter::prune(std::int64_t now_ms) {
  since_prune_ = 0;
  std::erase_if(failures_, [&](const auto& entry) {
    return entry.second.empty() || entry.second.back() <= now_ms - window_ms_;
  });
}

}  // namespace vexa::server::auth
