#include "auth/passwords.hpp"

#include <sodium.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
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
    for (std::size_t i = 0; i < std::max<std::size_t>(1, limits_.threads); ++i)
      threads_.emplace_back([this] { serve(); });
  }

  ~HashingPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  // Runs `work` on the pool and waits for it; nothing when the pool has no room.
  template <typename T>
  std::optional<T> run(std::function<T()> work) {
    std::packaged_task<T()> task(std::move(work));
    auto result = task.get_future();
    {
      std::lock_guard lock(mutex_);
      if (queue_.size() >= limits_.waiting + idle_) return std::nullopt;
      queue_.emplace_back([&task] { task(); });
    }
    wake_.notify_one();
    return result.get();
  }

 private:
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
      lock.lock();
    }
  }

  HashingLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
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
