#include "auth/passwords.hpp"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vexa::server::auth {

namespace {

// argon2id with 2 passes over 19 MiB: the widely recommended minimum for interactive logins, which keeps a
// sign-in near a tenth of a second on a small machine. The parameters travel inside each hash, so raising
// them later keeps old hashes verifiable.
constexpr unsigned long long passes = 2;
constexpr std::size_t memory_bytes = 19 * 1024 * 1024;

std::string hash_now(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), passes, memory_bytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool verify_now(std::string_view hash, std::string_view password) {
  std::string terminated(hash);
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

class HashingPool {
 public:
  explicit HashingPool(HashingLimits limits) : limits_(limits) {
    for (std::size_t i = 0; i < thread_count(); ++i) threads_.emplace_back([this] { serve(); });
  }

  ~HashingPool() {
    stop();
    for (auto& t : threads_) t.join();
  }

  // Runs `work` on the pool and waits for it; nothing when the pool has no room, is stopping, or dropped
  // the work before it started.
  template <typename T>
  std::optional<T> run(std::function<T()> work) {
    // Shared with the queue: a job dropped unrun takes its task along, which tells the waiting caller.
    auto task = std::make_shared<std::packaged_task<T()>>(std::move(work));
    auto result = task->get_future();
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || queue_.size() >= limits_.waiting + idle_) return std::nullopt;
      queue_.emplace_back([task = std::move(task)] { (*task)(); });
    }
    wake_.notify_one();
    try {
      return result.get();
    } catch (const std::future_error&) {
      return std::nullopt;  // dropped by stop()
    }
  }

  void stop() {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      dropped.swap(queue_);
    }
    wake_.notify_all();
    released_.notify_all();
    // `dropped` goes here, outside the lock: each caller still waiting for one of its jobs is answered.
  }

  bool stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  std::size_t waiting() {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }

  void hold(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    // Counted per call: a hold asked while another is still in force takes the threads as the earlier one
    // lets them go, so the pool's running total of held threads says nothing about this call.
    auto taken = std::make_shared<std::size_t>(0);
    for (std::size_t i = 0; i < thread_count(); ++i) {
      queue_.emplace_back([this, until, taken] {
        std::unique_lock job_lock(mutex_);
        ++*taken;
        released_.notify_all();
        released_.wait_until(job_lock, until, [this] { return stopping_; });
      });
    }
    wake_.notify_all();
    // Bounded: threads still busy with real hashes take them up within a second or so.
    released_.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::seconds(10),
                         [&] { return stopping_ || *taken >= thread_count(); });
  }

 private:
  std::size_t thread_count() const { return std::max<std::size_t>(1, limits_.threads); }

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (queue_.empty()) return;  // stopping with nothing left to do
      auto job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
    }
  }

  HashingLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Wakes held threads when the server stops, and hold() when they are all held.
  std::condition_variable released_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

std::mutex configuration_mutex;
HashingLimits configured;

HashingPool& pool() {
  static HashingPool instance([] {
    std::lock_guard lock(configuration_mutex);
    return configured;
  }());
  return instance;
}

}  // namespace

void configure_hashing(HashingLimits limits) {
  std::lock_guard lock(configuration_mutex);
  configured = limits;
}

void stop_hashing() { pool().stop(); }

bool hashing_stopped() { return pool().stopping(); }

std::size_t hashing_waiting() { return pool().waiting(); }

void hold_hashing(std::chrono::milliseconds duration) { pool().hold(duration); }

std::optional<std::string> hash_password(std::string_view password) {
  return pool().run<std::string>([password] { return hash_now(password); });
}

std::optional<bool> verify_password(std::string_view hash, std::string_view password) {
  return pool().run<bool>([hash, password] { return verify_now(hash, password); });
}

bool spend_verification_time(std::string_view password) {
  // Made on first use, outside the pool: it is the yardstick, not a caller's work.
  static const std::string reference = hash_now("reference password for unknown accounts");
  return verify_password(reference, password).has_value();
}

}  // namespace vexa::server::auth
