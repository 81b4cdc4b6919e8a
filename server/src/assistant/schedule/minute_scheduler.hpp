#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vexa::server::assistant::schedule {

// Runs background chores once a minute on one thread of its own: expiring attachments, scheduled briefs.
// A chore that throws is logged and runs again at the next tick. Each chore decides from the time what is
// due, so a late or missed tick only delays work, never loses it.
class MinuteScheduler {
 public:
  using Task = std::function<void()>;

  explicit MinuteScheduler(std::chrono::milliseconds interval = std::chrono::minutes(1));
  ~MinuteScheduler();
  MinuteScheduler(const MinuteScheduler&) = delete;
  MinuteScheduler& operator=(const MinuteScheduler&) = delete;

  // Before `start` only.
  void add(std::string name, Task task);
  // Runs every chore at once, then once per interval until destroyed.
  void start();

 private:
  void run(const std::stop_token& stop);

  struct Entry {
    std::string name;
    Task task;
  };
  std::chrono::milliseconds interval_;
  std::vector<Entry> tasks_;
  std::mutex mu_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: stopped before the chores go
};

}  // namespace vexa::server::assistant::schedule
