/*
 * Runs the page's HTTP requests natively, each as an Exchange stored in the resource table under
 * an id. fetch parses and scope-checks the request and returns the id; fetch_send starts the
 * transfer on a thread of its own and is answered with the response head; fetch_read_body then
 * pulls the body in pieces until done, while the cancel commands close the id. The transfer thread
 * and the page's commands meet under the Exchange's mutex: data is queued, a parked read is
 * answered as data arrives, and the transfer waits while too much is buffered. Every transfer
 * thread is ended at shutdown.
 */
#include "plugins/http/http_plugin.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "channel/args.hpp"
#include "plugins/http/request_config.hpp"
#include "vexa/common/base64.hpp"

namespace vexa::host::plugins::http {

namespace {

// Once this many body bytes wait unread, on_data blocks the transfer thread; the check is made
// before a chunk is added, so one chunk can take the total past it.
constexpr std::size_t kMaxBuffered = 4 * 1024 * 1024;
// Each read answer carries at most this many bytes before base64, so a full piece becomes about
// 341 KiB of text.
constexpr std::size_t kMaxChunk = 256 * 1024;

// Statuses whose responses carry no body; finish drops their id since the page has nothing to
// read.
bool null_body_status(int status) {
  return status == 101 || status == 103 || status == 204 || status == 205 || status == 304;
}

// One request from fetch to the end of its body. The transfer runs on a thread of its own (a stream may last
// as long as the page wants); the page's commands meet it here.
class Exchange : public channel::Resource, public net::TransferObserver {
 public:
  Exchange(net::Request request, security::UrlScope scope)
      : request_(std::move(request)), scope_(std::move(scope)) {}

  void send(std::uint32_t rid, const channel::Reply& reply, std::shared_ptr<Exchange> self,
            channel::ResourceTable& resources, TransferThreads& threads) {
    {
      std::lock_guard lock(mutex_);
      // started_ makes a second fetch_send on the same id fail instead of starting another
      // transfer.
      if (started_) return reply.reject("request " + std::to_string(rid) + " was already sent");
      started_ = true;
      send_reply_ = reply;
    }
    // The work holds a strong reference, keeping the exchange alive until the transfer ends even
    // if the table forgets the id; the cancel hook holds only a weak one, so the thread list does
    // not prolong its life.
    std::weak_ptr<Exchange> weak = self;
    threads.start(
        [self = std::move(self), rid, &resources] {
          // perform reports the head and data through this object's observer methods and reads
          // cancelled_ to stop early.
          const Status outcome = net::perform(self->request_, self->scope_, *self, self->cancelled_);
          self->finish(outcome, rid, resources);
        },
        [weak] {
          if (auto exchange = weak.lock()) exchange->cancel();
        });
  }

  void read(const channel::Reply& reply, std::uint32_t rid, channel::ResourceTable& resources) {
    std::unique_lock lock(mutex_);
    // Only one read may wait at a time; it is answered at once when data is queued or the transfer
    // ended, and otherwise parked for on_data or finish.
    if (read_reply_) return reply.reject("a read of this body is already waiting");
    if (!chunks_.empty() || done_) {
      answer_read(reply, rid, resources, lock);
      return;
    }
    read_reply_ = reply;
  }

  void cancel() {
    // Both replies are taken under the lock and rejected after it is released, so each is answered
    // once and no reply runs under the mutex.
    std::optional<channel::Reply> send;
    std::optional<channel::Reply> read;
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
      send.swap(send_reply_);
      read.swap(read_reply_);
    }
    // Wakes an on_data blocked on a full buffer so it sees cancelled_ and returns false, which
    // stops the transfer.
    space_.notify_all();
    if (send) send->reject("Request cancelled");
    if (read) read->reject("Request cancelled");
  }

  // Closing the id in the resource table, as the cancel commands do, cancels the exchange.
  void close() override { cancel(); }

  void on_head(const net::ResponseHead& head) override {
    std::optional<channel::Reply> reply;
    {
      std::lock_guard lock(mutex_);
      status_ = head.status;
      // The pending fetch_send is answered with the head; if cancel already took it, the status is
      // only recorded.
      reply.swap(send_reply_);
    }
    if (!reply) return;
    Json headers = Json::array();
    // Headers go out as [name, value] pairs, which keeps repeated names and their order.
    for (const auto& [name, value] : head.headers) headers.push_back(Json::array({name, value}));
    reply->resolve({{"status", head.status},
                    {"statusText", head.status_text},
                    {"url", head.url},
                    {"headers", headers},
                    {"rid", rid_}});
  }

  bool on_data(std::string_view chunk) override {
    std::optional<channel::Reply> waiting;
    {
      std::unique_lock lock(mutex_);
      // Blocks the transfer thread while kMaxBuffered bytes are unread, until a read drains them
      // or the exchange is cancelled.
      space_.wait(lock, [this] { return cancelled_ || buffered_ < kMaxBuffered; });
      if (cancelled_) return false;
      chunks_.emplace_back(chunk);
      buffered_ += chunk.size();
      waiting.swap(read_reply_);
      if (waiting) {
        // A parked read is answered right away, using rid_ and resources_ that fetch sets through
        // set_identity before the id is returned.
        answer_read(*waiting, rid_, *resources_, lock);
        return true;
      }
    }
    return true;
  }

  void set_identity(std::uint32_t rid, channel::ResourceTable& resources) {
    rid_ = rid;
    resources_ = &resources;
  }

 private:
  void finish(const Status& outcome, std::uint32_t rid, channel::ResourceTable& resources) {
    std::optional<channel::Reply> send;
    std::optional<channel::Reply> read;
    {
      std::unique_lock lock(mutex_);
      done_ = true;
      // Only a failure is recorded; a read reports it after every queued byte has been handed out.
      if (!outcome) error_ = outcome.error().message;
      send.swap(send_reply_);
      read.swap(read_reply_);
      // A parked read now gets the remaining data or the end.
      if (read) {
        answer_read(*read, rid, resources, lock);
        read.reset();
      }
    }
    // A send still pending means no head arrived, so even a successful end fails fetch_send.
    if (send) send->reject(outcome ? "the request ended without a response" : outcome.error().message);
    // Nobody reads the body of these answers; the id ends with the transfer.
    if (outcome && null_body_status(status_)) resources.forget(rid);
  }

  // Called with the lock held: the next piece (at most kMaxChunk bytes), the end, or the failure.
  void answer_read(const channel::Reply& reply, std::uint32_t rid, channel::ResourceTable& resources,
                   std::unique_lock<std::mutex>& lock) {
    std::string data;
    // Gathers from the front of the queue up to kMaxChunk, splitting a chunk when needed: with 200
    // KiB and 100 KiB queued, the answer takes the first whole and 56 KiB of the second, leaving
    // 44 KiB queued.
    while (!chunks_.empty() && data.size() < kMaxChunk) {
      std::string& front = chunks_.front();
      const std::size_t take = std::min(front.size(), kMaxChunk - data.size());
      data.append(front, 0, take);
      if (take == front.size()) {
        chunks_.pop_front();
      } else {
        front.erase(0, take);
      }
    }
    buffered_ -= data.size();
    // The end and any error are reported only once the queue is empty.
    const bool end = done_ && chunks_.empty();
    const std::optional<std::string> error = end ? error_ : std::nullopt;
    // The lock is released before waking the transfer and answering, and retaken before returning
    // because the caller still owns it.
    lock.unlock();
    space_.notify_all();
    // After the last piece the id is forgotten, so a further read on it fails at lookup.
    if (end) resources.forget(rid);
    if (error && data.empty()) {
      reply.reject(*error);
    } else {
      reply.resolve({{"data", common::base64_encode(data)}, {"done", end && !error}});
    }
    lock.lock();
  }

  const net::Request request_;
  const security::UrlScope scope_;
  // Atomic because perform reads it on the transfer thread without the mutex.
  std::atomic<bool> cancelled_{false};
  std::uint32_t rid_ = 0;
  channel::ResourceTable* resources_ = nullptr;

  std::mutex mutex_;
  std::condition_variable space_;
  bool started_ = false;
  bool done_ = false;
  int status_ = 0;
  std::optional<std::string> error_;
  std::deque<std::string> chunks_;
  std::size_t buffered_ = 0;
  std::optional<channel::Reply> send_reply_;
  std::optional<channel::Reply> read_reply_;
};

}  // namespace

TransferThreads::~TransferThreads() { end_all(); }

void TransferThreads::start(std::function<void()> work, std::function<void()> cancel) {
  std::lock_guard lock(mutex_);
  // Finished threads are joined on each start so the list does not grow with completed transfers.
  join_finished();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([work = std::move(work), finished] {
    work();
    // Set only after the work returns, so join_finished joins just threads that are already
    // exiting.
    finished->store(true);
  });
  running_.push_back(Running{std::move(thread), std::move(cancel), std::move(finished)});
}

void TransferThreads::join_finished() {
  // Runs with mutex_ held by start.
  for (auto it = running_.begin(); it != running_.end();) {
    if (it->finished->load()) {
      it->thread.join();
      it = running_.erase(it);
    } else {
      ++it;
    }
  }
}

void TransferThreads::end_all() {
  std::vector<Running> running;
  {
    std::lock_guard lock(mutex_);
    // The list is taken under the lock and handled outside it; every transfer is cancelled first
    // so they stop together, then each thread is joined.
    running.swap(running_);
  }
  for (auto& transfer : running) transfer.cancel();
  for (auto& transfer : running) transfer.thread.join();
}

void HttpPlugin::attach(channel::Router& router, HostServices& host) {
  // The scope is computed once from the deployment and shared by every fetch.
  auto scope = std::make_shared<security::UrlScope>(security::http_scope(host.deployment()));
  // Before the resource table closes: no transfer thread may still report into it.
  host.on_shutdown([threads = threads_] { threads->end_all(); });

  router.add("http", "fetch", [scope, &host](const Json& args, const channel::Reply& reply) {
    auto request = parse_client_config(channel::member(args, "clientConfig"));
    if (!request) return reply.reject(request.error().message);
    // Refused here, before any connection is attempted.
    if (!scope->allows(request->url)) return reply.reject(net::scope_error(request->url));
    // The exchange keeps its own copy of the scope; its id is attached right after it is stored so
    // on_data and answer_read can use it.
    auto exchange = std::make_shared<Exchange>(std::move(*request), *scope);
    const std::uint32_t rid = host.resources().add(exchange);
    exchange->set_identity(rid, host.resources());
    reply.resolve(rid);
  });

  router.add("http", "fetch_send",
             [&host, threads = threads_](const Json& args, const channel::Reply& reply) {
               auto rid = channel::rid_arg(args);
               if (!rid) return reply.reject(rid.error().message);
               auto exchange = host.resources().get<Exchange>(*rid);
               if (!exchange) return reply.reject(exchange.error().message);
               (*exchange)->send(*rid, reply, *exchange, host.resources(), *threads);
             });

  router.add("http", "fetch_read_body", [&host](const Json& args, const channel::Reply& reply) {
    auto rid = channel::rid_arg(args);
    if (!rid) return reply.reject(rid.error().message);
    auto exchange = host.resources().get<Exchange>(*rid);
    if (!exchange) return reply.reject(exchange.error().message);
    (*exchange)->read(reply, *rid, host.resources());
  });

  const auto cancel = [&host](const Json& args, const channel::Reply& reply) {
    auto rid = channel::rid_arg(args);
    if (!rid) return reply.reject(rid.error().message);
    // Cancelling a request that already ended is not an error.
    host.resources().close(*rid);
    reply.resolve(nullptr);
  };
  router.add("http", "fetch_cancel", cancel);
  // Both commands close the same id: closing cancels the transfer and rejects any pending send or
  // read.
  router.add("http", "fetch_cancel_body", cancel);
}

}  // namespace vexa::host::plugins::http
