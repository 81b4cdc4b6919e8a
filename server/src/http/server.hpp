#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "http/message.hpp"
#include "util/result.hpp"

namespace vexa::server::http {

// What a listener serves. The network layer reads requests, hands them to `handle` on the worker pool
// (handlers may block on storage or password hashing) and writes the answers back.
class Service {
 public:
  virtual ~Service() = default;
  // Largest body accepted for a request with this head (method, target and headers are set).
  virtual std::size_t body_limit(const Request& head) const = 0;
  virtual Response handle(Request& request) = 0;
  // The answer for a request the network layer refused (400, 413, 431, and 429 or 503 for a caller over
  // its share or a server at its limit of connections or streams), in this service's format.
  virtual Response refuse(const Request& head, int status) const = 0;
};

struct Limits {
  std::size_t header_bytes = 16 * 1024;
  // A request's header and body must arrive within this time once its first byte has come.
  std::chrono::milliseconds read_timeout{15'000};
  // A kept-alive connection with no new request is closed after this time.
  std::chrono::milliseconds idle_timeout{60'000};
  // A client that does not take a response (or a stream's next event) within this time is dropped.
  std::chrono::milliseconds write_timeout{30'000};
  // On stop, requests still running after this time are cut off.
  std::chrono::milliseconds stop_grace{10'000};
  // Event streams send a comment line after this much silence so that proxies and clients see life.
  std::chrono::milliseconds heartbeat{15'000};
  // Events a stream may queue ahead of a slow client before its producer has to wait.
  std::size_t stream_queue = 16;
  // Open connections in all and from one address. Over the address's share a new connection gets one
  // answer (429) and is closed. At the total, the connection that has waited longest for a request is
  // closed to make room; only when every connection is busy does the newcomer get 503.
  std::size_t max_connections = 10'000;
  std::size_t max_connections_per_address = 512;
  // Open event streams in all and from one address; beyond them the stream is refused the same way.
  std::size_t max_streams = 8'000;
  std::size_t max_streams_per_address = 64;
  // Bytes a client may send while its event stream is open (it has nothing to say; pipelined requests
  // wait in this buffer). More, and the connection is closed.
  std::size_t stream_input_bytes = 64 * 1024;
  // Seconds a refused client is asked to wait (Retry-After).
  int refusal_retry_after = 5;
};

class Server {
 public:
  Server(Limits limits, unsigned io_threads, unsigned worker_threads);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds `host:port` (0 = any free port) and starts accepting once `run` runs. Returns the bound port.
  // `name` appears in the access log.
  util::Result<unsigned short> listen(const std::string& name, const std::string& host, unsigned short port,
                                      Service& service);

  // Serves until SIGINT or SIGTERM (or `stop`), then stops accepting, lets running requests finish,
  // ends event streams and returns. A second signal cuts everything off at once.
  void run();
  // Thread-safe.
  void stop();
  // Runs once when the server begins to stop, before it waits for running requests: for work that should
  // turn new callers away instead of holding up the exit. Set before `run`.
  void on_stop(std::function<void()> hook);

  struct Stats {
    std::size_t connections = 0;
    std::size_t streams = 0;
  };
  Stats stats() const;

  struct Impl;  // the network machinery, private to server.cpp

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace vexa::server::http
