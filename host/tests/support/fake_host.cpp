/*
 * Stands in for the host in tests. Commands go through a real router as if sent from the main
 * window, and their replies arrive through a promise. Emitted events are recorded, and tasks
 * posted for the main thread run while a call waits. A mutex guards the recorded events and the
 * task queue, which other threads may touch.
 */
#include "support/fake_host.hpp"

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace vexa::host::testing {

// A deployment pointing at local servers on ports 3001 and 3002, with the other services left
// empty.
config::Deployment FakeHost::test_deployment() {
  return config::Deployment{
      .backend_url = "http://127.0.0.1:3001",
      .http_hosts = {},
      .development_servers = {"http://127.0.0.1:3001", "http://127.0.0.1:3002"},
      .development_build = true,
      .error_reporting_ingest = "",
      .analytics_sources = {},
      .chart_widget_frame_sources = {},
      .apple_authorize_url = "",
      .updater_public_key = "",
  };
}

FakeHost::FakeHost(std::filesystem::path data_dir, config::Deployment deployment)
    : deployment_(std::move(deployment)),
      data_dir_(std::move(data_dir)),
      router_(channel::main_window_capability()) {
  // Each emitted event is recorded as the window and the event name joined by a space, together
  // with its payload.
  events_.set_sink([this](const std::string& window, const std::string& event, const Json& payload) {
    std::lock_guard lock(mutex_);
    emitted_.emplace_back(window + " " + event, payload);
  });
}

FakeHost::Answer FakeHost::call(const std::string& command, const Json& args, std::chrono::seconds wait) {
  // The promise is shared with the reply, so the reply can still complete it after call has given
  // up waiting.
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  router_.dispatch({"main", command, args}, channel::Reply([promise](bool ok, std::string text) {
                     Answer answer{ok, nullptr, ""};
                     if (ok) {
                       // A successful reply's text is parsed as JSON, while a failed reply's text
                       // is kept as the error.
                       answer.value = Json::parse(text);
                     } else {
                       answer.error = text;
                     }
                     promise->set_value(std::move(answer));
                   }));
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Handlers may post work to the main thread, so each 5 ms wait also runs queued tasks. Past the
  // deadline, call returns a timeout answer instead of blocking.
  while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    run_main_tasks();
    if (std::chrono::steady_clock::now() > deadline) return {false, nullptr, "no answer in time"};
  }
  return future.get();
}

std::vector<std::pair<std::string, Json>> FakeHost::emitted() const {
  std::lock_guard lock(mutex_);
  return emitted_;
}

void FakeHost::post_to_main(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  main_tasks_.push_back(std::move(task));
}

// Takes one task at a time under the lock and runs it after releasing the lock. A task may
// therefore post further tasks, and these run in the same loop.
void FakeHost::run_main_tasks() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (main_tasks_.empty()) return;
      task = std::move(main_tasks_.front());
      main_tasks_.pop_front();
    }
    task();
  }
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's content with text, creating the file if it does not exist.
void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace vexa::host::testing
