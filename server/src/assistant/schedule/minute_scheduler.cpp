/*
 * Runs the registered chores in order on one background thread, then waits one interval and
 * repeats until a stop is requested. Exceptions derived from std::exception are logged per chore
 * and do not stop the loop. tasks_ is read without a lock, so every add must come before start.
 */
#include "assistant/schedule/minute_scheduler.hpp"

#include <exception>

#include "log/log.hpp"

namespace vexa::server::assistant::schedule {

MinuteScheduler::MinuteScheduler(std::chrono::milliseconds interval) : interval_(interval) {}

// The stop request plus the notify ends a wait in progress at once; the jthread member then joins
// as it is destroyed.
MinuteScheduler::~MinuteScheduler() {
  thread_.request_stop();
  wake_.notify_all();
}

void MinuteScheduler::add(std::string name, Task task) {
  tasks_.push_back({std::move(name), std::move(task)});
}

void MinuteScheduler::start() {
  thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

void MinuteScheduler::run(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    for (auto& entry : tasks_) {
      if (stop.stop_requested()) return;
      try {
        entry.task();
      } catch (const std::exception& e) {
        log::write("scheduled " + entry.name + " failed: " + e.what());
      }
    }
    std::unique_lock lock(mu_);
    // The predicate never holds, so only the stop token or the interval ends the wait.
    wake_.wait_for(lock, stop, interval_, [] { return false; });
  }
}

}  // namespace vexa::server::assistant::schedule
