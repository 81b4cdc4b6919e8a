#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vexa::server::auth {

// Counts events per key (an address, an account) in a sliding window.
// Once `max_events` fall inside the window, the key is blocked until the oldest of them leaves it.
// Used both for failures (recorded after the fact) and for attempts (admitted or refused up front).
class WindowLimiter {
 public:
  WindowLimiter(std::size_t max_events, std::chrono::milliseconds window);

  // Milliseconds until `key` may try again; 0 when it may now.
  std::int64_t blocked_for(const std::string& key, std::int64_t now_ms);
  void record(const std::string& key, std::int64_t now_ms);
  // Records an attempt unless the key is blocked: 0 when admitted, else the milliseconds to wait.
  std::int64_t admit(const std::string& key, std::int64_t now_ms);
  void clear(const std::string& key);

 private:
  std::int64_t wait_locked(const std::string& key, std::int64_t now_ms);
  void record_locked(const std::string& key, std::int64_t now_ms);
  void prune(std::int64_t now_ms);

  std::size_t max_events_;
  std::int64_t window_ms_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::int64_t>> events_;
  std::size_t since_prune_ = 0;
};

}  // namespace vexa::server::auth
