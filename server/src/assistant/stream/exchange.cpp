/*
 * Keeps one answer's events as an append-only list of JSON texts guarded by one mutex, which the
 * producer extends with emit and closes with finish. Each listener runs follow with its own cursor
 * into that list: it copies whatever lies past the cursor and writes it, or parks a never-expiring
 * timer in waiting_ that wake_all cancels on the listener's own executor. join and leave count
 * listeners, and the last leave before finish sets cancelled_, after which emit refuses events.
 * ExchangeRegistry maps a (user, key) pair to the running exchange and hands out only uncancelled
 * ones, already joined.
 */
#include "assistant/stream/exchange.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

namespace vexa::server::assistant {
namespace asio = boost::asio;

bool Exchange::emit(const nlohmann::json& event) {
  std::unique_lock lock(mu_);
  if (cancelled_) return false;
  // Serialised once here, so every listener sends identical text. The replace handler turns
  // invalid UTF-8 in strings into replacement characters instead of throwing.
  events_.push_back(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  // wake_all releases the lock, so nothing after this line may touch shared state.
  wake_all(lock);
  return true;
}

// Waiters that wake after this see finished_ with an empty batch and end their stream.
void Exchange::finish() {
  std::unique_lock lock(mu_);
  finished_ = true;
  wake_all(lock);
}

bool Exchange::cancelled() const {
  std::lock_guard lock(mu_);
  return cancelled_;
}

void Exchange::join() {
  std::lock_guard lock(mu_);
  ++listeners_;
}

void Exchange::leave() {
  std::lock_guard lock(mu_);
  // A count reaching zero cancels only an unfinished exchange. ExchangeRegistry::join then refuses
  // this exchange, so a repeat of the request starts a new one.
  if (--listeners_ == 0 && !finished_) cancelled_ = true;
}

void Exchange::wake_all(std::unique_lock<std::mutex>& lock) {
  // The list is taken under the lock and the lock is dropped before posting. A timer registered
  // after this point lands in the fresh list and waits for the next wake.
  auto timers = std::move(waiting_);
  waiting_.clear();
  lock.unlock();
  // Each timer belongs to its listener's connection: it is cancelled there, never from this thread.
  for (auto& t : timers) asio::post(t->get_executor(), [t] { t->cancel(); });
}

http::Awaitable<void> Exchange::follow(http::EventWriter& writer, Follow options) {
  // Balances the join of whoever handed this listener over, whichever way the stream ends.
  struct Leave {
    Exchange* exchange;
    ~Leave() { exchange->leave(); }
  } leave_on_exit{this};
  // Holds the exchange alive across every suspension, even after the registry has dropped it.
  auto self = shared_from_this();
  auto executor = co_await asio::this_coro::executor;
  // This listener's cursor into events_. Starting at 0 replays the whole answer to a listener that
  // joins late.
  std::size_t sent = 0;
  if (options.stall.count() > 0 && !co_await writer.sleep(options.stall)) co_return;
  for (;;) {
    std::vector<std::string> batch;
    bool finished = false;
    // With a max expiry, the timer is woken only by cancel from wake_all, never by time.
    auto timer = std::make_shared<asio::steady_timer>(executor, asio::steady_timer::time_point::max());
    {
      std::lock_guard lock(mu_);
      batch.assign(events_.begin() + static_cast<std::ptrdiff_t>(sent), events_.end());
      sent = events_.size();
      finished = finished_;
      // The timer is registered under the same lock as the read. An emit after the read therefore
      // finds it in waiting_, and no wake-up is lost between reading and waiting.
      if (batch.empty() && !finished) waiting_.push_back(timer);
    }
    for (auto& payload : batch) {
      // A payload whose text begins with a "content" key is treated as text: the stream ends after
      // the first one is sent.
      bool text = options.drop_after_text && payload.starts_with("{\"content\"");
      bool ok = co_await writer.send_payload(std::move(payload));
      if (!ok || text) co_return;
    }
    if (finished && batch.empty()) co_return;
    // Loops straight back to pick up events that arrived during the sends; this round's timer was
    // never registered.
    if (!batch.empty()) continue;
    using namespace asio::experimental::awaitable_operators;
    // Woken by news, by the quiet time running out, or by the client leaving.
    auto woke = co_await (timer->async_wait(asio::as_tuple(asio::use_awaitable)) || writer.sleep(options.quiet));
    // Checked whichever branch won. A timer left in waiting_ when the sleep wins is cancelled at
    // the next wake_all, and a fresh timer is made each round.
    if (!writer.open()) co_return;
    if (woke.index() == 1) {
      // The time ran out without news: a real event keeps the client's quiet timer from firing.
      nlohmann::json alive = {{"toolStep",
                               {{"tool", "working"},
                                {"displayName", "Still working"},
                                {"status", "running"},
                                {"synthetic", true}}}};
      if (!co_await writer.send(alive)) co_return;
    }
  }
}

std::shared_ptr<Exchange> ExchangeRegistry::join(const std::string& user_id, const std::string& key) {
  std::lock_guard lock(mu_);
  auto it = running_.find({user_id, key});
  // A cancelled exchange is reported as absent, so the caller starts a new one instead of
  // following an abandoned one.
  if (it == running_.end() || it->second->cancelled()) return nullptr;
  it->second->join();
  return it->second;
}

void ExchangeRegistry::add(const std::string& user_id, const std::string& key, std::shared_ptr<Exchange> exchange) {
  std::lock_guard lock(mu_);
  // Overwrites any exchange already stored under the same pair.
  running_[{user_id, key}] = std::move(exchange);
}

void ExchangeRegistry::remove(const std::string& user_id, const std::string& key, const Exchange* exchange) {
  std::lock_guard lock(mu_);
  auto it = running_.find({user_id, key});
  // The pointer comparison keeps a finishing exchange from erasing a newer exchange added under
  // the same key.
  if (it != running_.end() && it->second.get() == exchange) running_.erase(it);
}

}  // namespace vexa::server::assistant
