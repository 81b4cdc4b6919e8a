#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace vexa::server::http {

template <typename T>
using Awaitable = boost::asio::awaitable<T>;

// One event block of the stream format: a single "data: " line and an empty line.
// Line breaks inside `payload` would split the block, so they are turned into blanks
// (JSON text never needs them).
std::string event_block(std::string_view payload);

// The producer's side of an event stream.
// Two GCC 12 coroutine faults to keep clear of in producers: braced initializer lists inside a co_await
// expression do not compile ("array used as initializer"): build the JSON event in a variable first; and a
// co_await in a loop condition (`while (co_await ...)`) becomes a busy loop: await inside the body instead.
class EventWriter {
 public:
  virtual ~EventWriter() = default;

  // Queues one event with this payload (JSON text or "[DONE]"). Waits while the client is behind.
  // False once the client has gone or the server is stopping: the producer should return then.
  virtual Awaitable<bool> send_payload(std::string payload) = 0;
  // Waits for `duration`, or less when the stream closes meanwhile. False when the stream is closed.
  virtual Awaitable<bool> sleep(std::chrono::milliseconds duration) = 0;
  virtual bool open() const = 0;
  // Executor of the worker pool, for blocking work (see `blocking`).
  virtual boost::asio::any_io_executor workers() const = 0;

  Awaitable<bool> send(const nlohmann::json& event) {
    return send_payload(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  Awaitable<bool> send_done() { return send_payload("[DONE]"); }

  // Runs `work` (storage, computation) on the worker pool and resumes here with its result.
  template <typename F>
  Awaitable<std::invoke_result_t<F>> blocking(F work) {
    using R = std::invoke_result_t<F>;
    co_return co_await boost::asio::co_spawn(
        workers(), [work = std::move(work)]() mutable -> Awaitable<R> { co_return work(); },
        boost::asio::use_awaitable);
  }
};

class StreamProducer {
 public:
  virtual ~StreamProducer() = default;
  // Produces the events; returning ends the stream cleanly.
  virtual Awaitable<void> run(EventWriter& writer) = 0;
};

using StreamFunction = std::function<Awaitable<void>(EventWriter&)>;

// A 200 event-stream answer whose events come from `produce`.
Response stream_response(StreamFunction produce);

}  // namespace vexa::server::http
