#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/stream.hpp"

// One question being answered, decoupled from the connections that listen to it: the producer appends events
// from its own thread, every listener (the first request and any repeat of it with the same idempotency key)
// writes them out from the start. The producer is told to stop once the last listener has gone.
namespace vexa::server::assistant {

class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  // Producer side. False once nobody listens any more: the producer should stop and store nothing.
  bool emit(const nlohmann::json& event);
  // The last event has been emitted (the done object).
  void finish();
  bool cancelled() const;

  struct Follow {
    // After this long without an event a display-only step is sent, so the client sees the answer is alive.
    std::chrono::milliseconds quiet{20'000};
    // Scripted faults (development builds): silence first, or an end right after the first text.
    std::chrono::milliseconds stall{0};
    bool drop_after_text = false;
  };
  // Listener side: writes every event, from the first, until the exchange finishes or this client leaves.
  // Balances one `join`.
  http::Awaitable<void> follow(http::EventWriter& writer, Follow options);

  // Listeners joined so far; a joined listener counts until it leaves.
  void join();

 private:
  void leave();
  void wake_all(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mu_;
  std::vector<std::string> events_;
  bool finished_ = false;
  bool cancelled_ = false;
  int listeners_ = 0;
  std::vector<std::shared_ptr<boost::asio::steady_timer>> waiting_;
};

// The exchanges running now, by user and idempotency key.
class ExchangeRegistry {
 public:
  // The running exchange of this key, joined; nothing when none runs (or it was abandoned).
  std::shared_ptr<Exchange> join(const std::string& user_id, const std::string& key);
  // Registers a new exchange for the key (replacing an abandoned one).
  void add(const std::string& user_id, const std::string& key, std::shared_ptr<Exchange> exchange);
  void remove(const std::string& user_id, const std::string& key, const Exchange* exchange);

  // Held while deciding between joining, replaying and starting, so that two repeats cannot both start.
  std::unique_lock<std::mutex> lock() { return std::unique_lock(decide_mu_); }

 private:
  std::mutex decide_mu_;
  std::mutex mu_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Exchange>> running_;
};

}  // namespace vexa::server::assistant
