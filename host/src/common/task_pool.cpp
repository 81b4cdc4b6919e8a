/*
 * Runs a fixed set of worker threads over one shared FIFO queue guarded by a mutex. post appends a
 * task and wakes one worker, and each worker takes tasks from the front. The destructor sets
 * stopping_ and wakes every worker. Workers keep draining the queue until it is empty before they
 * return, so each task posted before destruction has run by the time the threads are joined.
 */
#include "common/task_pool.hpp"

#include <cstdio>
#include <exception>

namespace vexa::host {

TaskPool::TaskPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void TaskPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // The predicate covers spurious wakeups and a notify that came before this wait began.
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // After the wait, an empty queue means stopping_ is set, so queued work is always finished
      // before a worker exits.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // A failing task must not take the worker (and the host) down with it.
    try {
      task();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "vexa-terminal: background task failed: %s\n", error.what());
    }
  }
}

}  // namespace vexa::host
