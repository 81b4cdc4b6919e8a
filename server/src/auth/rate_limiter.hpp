#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vexa::server::auth {

// Counts failures per key (an address, an account) in a sliding window.
// Once `max_failures` fall inside the window, the key is blocked until the oldest of them leaves it.
class FailureLimiter {
 public:
  FailureLimiter(std::size_t max_failures, std::chrono::milliseconds window);

  // Milliseconds until `key` may try again; 0 when it may now.
  std::int64_t blocked_for(const std::string& key, std::int64_t now_ms);
  void record_failure(const std::string& key, std::int64_t now_ms);
  void clear(const std::string& key);

 private:
  void prune(std::int64_t now_ms);

  std::size_t max_failures_;
  std::int64_t window_ms_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::int64_t>> failures_;
  std::size_t since_prune_ = 0;
};

}  // namespace vexa::server::auth
