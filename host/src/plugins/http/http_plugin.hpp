#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "plugins/host_services.hpp"
#include "security/url_scope.hpp"

namespace vexa::host::plugins::http {

// The threads that run the transfers. A stream lasts as long as the page wants, so each transfer has a thread
// of its own rather than a worker of the shared pool; they are all ended (cancelled and joined) before the
// tables they report to go away.
class TransferThreads {
 public:
  TransferThreads() = default;
  ~TransferThreads();
  TransferThreads(const TransferThreads&) = delete;
  TransferThreads& operator=(const TransferThreads&) = delete;

  // Runs `work` on a new thread; `cancel` stops it early when the threads are ended.
  void start(std::function<void()> work, std::function<void()> cancel);
  // Cancels every running transfer and waits for each thread.
  void end_all();

 private:
  struct Running {
    std::thread thread;
    std::function<void()> cancel;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  void join_finished();

  std::mutex mutex_;
  std::vector<Running> running_;
};

// HTTP requests run natively for the page, within the URL scope, with the body streamed back in pieces.
class HttpPlugin : public Plugin {
 public:
  std::string_view name() const override { return "http"; }
  void attach(channel::Router& router, HostServices& host) override;

 private:
  std::shared_ptr<TransferThreads> threads_ = std::make_shared<TransferThreads>();
};

}  // namespace vexa::host::plugins::http
