// The network layer: listeners, HTTP/1.1 connections and event streams on Boost.Beast with coroutines.
// Everything Beast-specific stays in this file so that the rest of the server compiles without it.
#include "http/server.hpp"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <csignal>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http/access_log.hpp"
#include "http/stream.hpp"
#include "log/log.hpp"

namespace vexa::server::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;
using namespace asio::experimental::awaitable_operators;

// Awaited operations then yield an error code tuple instead of throwing, and each step checks it.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// Builds one server-sent-event frame. Line breaks in the payload become spaces, so the payload
// stays a single data line and cannot end the event early: "a\nb" becomes "data: a b\n\n". The
// extra 8 bytes reserved cover the "data: " prefix and the closing blank line.
std::string event_block(std::string_view payload) {
  std::string block;
  block.reserve(payload.size() + 8);
  block += "data: ";
  for (char c : payload) block.push_back(c == '\n' || c == '\r' ? ' ' : c);
  block += "\n\n";
  return block;
}

namespace {

class FunctionProducer final : public StreamProducer {
 public:
  explicit FunctionProducer(StreamFunction f) : f_(std::move(f)) {}
  // Adapts a plain stream function to the StreamProducer interface used by
  // Connection::write_stream.
  Awaitable<void> run(EventWriter& writer) override { co_await f_(writer); }

 private:
  StreamFunction f_;
};

}  // namespace

// The body stays empty. The connection sees the stream member and writes chunks produced over time
// instead, and the extra headers ask caches and buffering proxies not to hold events back.
Response stream_response(StreamFunction produce) {
  Response r;
  r.status = 200;
  r.headers.set("Content-Type", "text/event-stream; charset=utf-8");
  r.headers.set("Cache-Control", "no-cache");
  r.headers.set("X-Accel-Buffering", "no");
  r.stream = std::make_shared<FunctionProducer>(std::move(produce));
  return r;
}

namespace {

class Connection;

// Channel between a stream's producer and the connection that writes it out.
// An empty string is the end marker (a real block is never empty).
class ChannelWriter final : public EventWriter {
 public:
  using Channel = asio::experimental::channel<void(error_code, std::string)>;

  // The channel holds at most `capacity` blocks. The timer is set never to expire, so a wait on it
  // ends only when close cancels it, which wakes every sleep.
  ChannelWriter(const asio::any_io_executor& connection, asio::any_io_executor workers, std::size_t capacity)
      : channel_(connection, capacity), closed_signal_(connection), workers_(std::move(workers)) {
    closed_signal_.expires_at(asio::steady_timer::time_point::max());
  }

  Awaitable<bool> send_payload(std::string payload) override {
    if (!open_) co_return false;
    // async_send suspends while the queue is full, so a slow client holds back its producer. False
    // also covers a close that happened while the send waited.
    auto [ec] = co_await channel_.async_send(error_code{}, event_block(payload), use_tuple);
    last_queued_ = std::chrono::steady_clock::now();
    co_return !ec && open_;
  }

  Awaitable<bool> sleep(std::chrono::milliseconds duration) override {
    if (!open_) co_return false;
    asio::steady_timer timer(channel_.get_executor(), duration);
    // Whichever ends first wins: the duration runs out, or close cancels the closed signal.
    // Returning open_ tells the producer whether to go on.
    co_await (timer.async_wait(use_tuple) || closed_signal_.async_wait(use_tuple));
    co_return open_;
  }

  bool open() const override { return open_; }
  asio::any_io_executor workers() const override { return workers_; }

  // Called when the producer returns: lets the queued events drain, then ends the body.
  Awaitable<void> finish() {
    // The end marker is queued behind the real blocks, so pump writes them all before ending the
    // body. A closed writer sends nothing.
    if (open_) co_await channel_.async_send(error_code{}, std::string{}, use_tuple);
  }

  // Heartbeat comments when nothing was queued for a while. A full queue needs none: data is on its way.
  Awaitable<void> heartbeats(std::chrono::milliseconds interval) {
    // Not `while (co_await ...)`: GCC 12 miscompiles a co_await in a loop condition into a busy loop.
    for (;;) {
      bool open = co_await sleep(interval);
      if (!open) break;
      // try_send does not wait. When the queue is full, the keep-alive comment is simply not
      // added.
      if (std::chrono::steady_clock::now() - last_queued_ >= interval) {
        channel_.try_send(error_code{}, std::string(": keep-alive\n\n"));
        last_queued_ = std::chrono::steady_clock::now();
      }
    }
  }

  // Repeated calls do nothing. Closing the channel fails pending sends and receives, and
  // cancelling the timer ends every sleep.
  void close() {
    if (!open_) return;
    open_ = false;
    channel_.close();
    closed_signal_.cancel();
  }

  Channel& channel() { return channel_; }

 private:
  Channel channel_;
  asio::steady_timer closed_signal_;
  asio::any_io_executor workers_;
  bool open_ = true;
  std::chrono::steady_clock::time_point last_queued_ = std::chrono::steady_clock::now();
};

}  // namespace

// Shared state behind Server. Coroutines and handlers hold a shared_ptr to it, so it outlives
// every connection that still refers to it.
struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
  Limits limits;
  asio::io_context io;
  asio::thread_pool workers;
  unsigned io_threads;
  // Listeners, signals and the stop timer are touched only from this strand.
  asio::strand<asio::io_context::executor_type> control{io.get_executor()};
  asio::signal_set signals{control, SIGINT, SIGTERM};
  asio::steady_timer grace_timer{control};

  struct Listener {
    std::string name;
    std::unique_ptr<tcp::acceptor> acceptor;
    Service* service;
  };
  std::vector<Listener> listeners;

  mutable std::mutex mutex;
  // The map is keyed by raw pointer so that forget can erase an entry after the connection's last
  // shared_ptr is gone. The weak_ptr lets begin_stop reach connections that are still alive.
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
  // Connections waiting for their next request, the longest waiting first. At the connection cap the first
  // of them makes room for a newcomer, so sockets that say nothing cannot lock everyone else out.
  using IdleQueue = std::list<std::weak_ptr<Connection>>;
  IdleQueue idle;
  // Open connections and event streams per remote address, for the per-address caps.
  std::unordered_map<std::string, std::size_t> connections_by_address;
  std::unordered_map<std::string, std::size_t> streams_by_address;
  std::size_t open_streams = 0;
  // Atomic because accept loops, connection completions and the control strand read it from
  // different threads.
  std::atomic<bool> stopping{false};
  std::function<void()> stop_hook;

  Impl(Limits l, unsigned io_threads_, unsigned worker_threads)
      : limits(l), workers(worker_threads), io_threads(io_threads_) {}

  Awaitable<void> accept_loop(Listener& listener);
  void begin_stop();
  void finish_if_idle();
  void forget(Connection* c, const std::string& address);

  // 0 when there is room (and it is taken), else the status to refuse with: 503 when the server is at
  // its limit, 429 when this address holds its share.
  int admit_connection(const std::shared_ptr<Connection>& c, const std::string& address);
  // Under the mutex: closes the connection that has waited longest for a request. False when every open
  // connection is busy with a request or a stream.
  bool evict_longest_idle();
  void enter_idle(const std::shared_ptr<Connection>& c);
  void leave_idle(Connection& c);
  int admit_stream(const std::string& address);
  void release_stream(const std::string& address);
};

namespace {

// One accepted socket. run serves its requests one after another, and the server's idle queue and
// caps track it through the shared_ptr held by its completion handler.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, std::string remote, Service& service, std::string listener,
             std::shared_ptr<Server::Impl> server)
      : stream_(std::move(socket)),
        remote_(std::move(remote)),
        service_(service),
        listener_(std::move(listener)),
        server_(std::move(server)) {}

  Awaitable<void> run();
  const std::string& address() const { return remote_; }

  // Runs on the connection's strand.
  void stop() {
    // Only a connection waiting between requests has its read cancelled. A request already running
    // finishes, and the loop in run then ends because of stopping_.
    stopping_ = true;
    if (writer_) writer_->close();
    if (!busy_) stream_.cancel();
  }
  void cut_off() {
    // Used once the stop grace has run out, whatever the connection is doing.
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }
  asio::any_io_executor executor() { return stream_.get_executor(); }

  // Runs on the connection's strand, after the server took it off the idle queue to make room. A request
  // whose first bytes came meanwhile is served; the cap is over by one until it ends.
  void evict() {
    if (waiting_idle_) stream_.cancel();
  }

  // Guarded by the server's mutex.
  std::optional<Server::Impl::IdleQueue::iterator> idle_entry;

  // One answer, then the connection closes. Used for a connection over the caps: it is given a couple of
  // seconds at most, and what the client sent is read and dropped so the close does not reset the answer.
  Awaitable<void> refuse_and_close(Response response) {
    // Keeps the connection alive for this detached coroutine, which holds no other reference.
    auto self = shared_from_this();
    bhttp::response<bhttp::string_body> message{static_cast<bhttp::status>(response.status), 11};
    for (const auto& field : response.headers.fields()) message.insert(field.name, field.value);
    message.keep_alive(false);
    message.body() = std::move(response.body);
    message.prepare_payload();
    // The timer set here also covers the drain below, so the write and the drain together get
    // about two seconds.
    stream_.expires_after(std::chrono::seconds(2));
    auto [ec, n] = co_await bhttp::async_write(stream_, message, use_tuple);
    error_code ignored;
    if (!ec) {
      // Closing the sending side then reading what the client sent (up to 64 KiB) keeps unread
      // input from making the close reset the connection before the client has read the answer.
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      std::size_t drained = 0;
      char sink[1024];
      while (drained < 64 * 1024) {
        auto [rec, rn] = co_await stream_.async_read_some(asio::buffer(sink), use_tuple);
        if (rec) break;
        drained += rn;
      }
    }
    stream_.close();
  }

 private:
  Awaitable<bool> wait_for_request();
  Awaitable<bool> write_response(Response response, const Request& request, bool head_only, bool keep_alive);
  Awaitable<bool> write_file(Response response, const Request& request, bool head_only, bool keep_alive);
  Awaitable<bool> write_stream(Response response, bool keep_alive);
  Awaitable<bool> pump(ChannelWriter& writer);
  Awaitable<void> watch_disconnect();
  Awaitable<void> produce(StreamProducer& producer, ChannelWriter& writer);
  Awaitable<void> drain(ChannelWriter& writer, bool& clean);
  void log(const Request& request, const Response& response, int status);

  beast::tcp_stream stream_;
  std::string remote_;
  beast::flat_buffer buffer_;
  Service& service_;
  std::string listener_;
  std::shared_ptr<Server::Impl> server_;
  bool busy_ = false;
  bool stopping_ = false;
  bool waiting_idle_ = false;
  ChannelWriter* writer_ = nullptr;
  std::chrono::steady_clock::time_point started_;
};

// Copies the method, target and header fields from the parsed head. The body is filled in only
// after it has been read.
Request head_of(const bhttp::request_parser<bhttp::empty_body>& parser, const std::string& remote) {
  const auto& message = parser.get();
  Request request;
  request.method = std::string(message.method_string());
  request.set_target(std::string(message.target()));
  for (const auto& field : message) request.headers.add(field.name_string(), std::string(field.value()));
  request.remote_address = remote;
  return request;
}

Awaitable<bool> Connection::wait_for_request() {
  // Wait for the first byte under the idle limit; the request itself then gets the read limit.
  if (buffer_.size() > 0) co_return true;
  stream_.expires_after(server_->limits.idle_timeout);
  // Joining the idle queue before the read makes this connection a candidate for eviction while it
  // says nothing.
  server_->enter_idle(shared_from_this());
  waiting_idle_ = true;
  // At most 4096 bytes are read here. The header parser then consumes them from buffer_.
  auto [ec, n] = co_await stream_.async_read_some(buffer_.prepare(4096), use_tuple);
  waiting_idle_ = false;
  // Leaving the queue does nothing if an eviction already took the entry out.
  server_->leave_idle(*this);
  if (ec) co_return false;
  buffer_.commit(n);
  co_return true;
}

void Connection::log(const Request& request, const Response& response, int status) {
  auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
  // When log_path is set, the query is dropped as well as the real path.
  std::string_view path =
      response.log_path ? std::string_view(*response.log_path) : std::string_view(request.path);
  std::string_view query = response.log_path ? std::string_view{} : std::string_view(request.query);
  log::write(access_log_line(listener_, request.method.empty() ? "-" : request.method,
                             path.empty() ? "-" : path, query, status, elapsed));
}

Awaitable<bool> Connection::write_response(Response response, const Request& request, bool head_only,
                                           bool keep_alive) {
  bhttp::response<bhttp::string_body> message{static_cast<bhttp::status>(response.status), 11};
  for (const auto& field : response.headers.fields()) message.insert(field.name, field.value);
  message.keep_alive(keep_alive);
  message.body() = std::move(response.body);
  message.prepare_payload();
  if (head_only) {
    // For HEAD the length is the one a GET would have sent. 204 and 304 answers carry no
    // Content-Length.
    auto length = message.body().size();
    message.body().clear();
    if (response.status != 204 && response.status != 304) message.content_length(length);
  }
  int status = response.status;
  // response is still passed to log, which reads only its log_path.
  response.body.clear();
  stream_.expires_after(server_->limits.write_timeout);
  auto [ec, n] = co_await bhttp::async_write(stream_, message, use_tuple);
  log(request, response, status);
  co_return !ec;
}

Awaitable<bool> Connection::write_file(Response response, const Request& request, bool head_only,
                                       bool keep_alive) {
  bhttp::file_body::value_type file;
  beast::error_code ec;
  file.open(response.file->c_str(), beast::file_mode::scan, ec);
  // A file that cannot be opened is answered with the service's own 404.
  if (ec) co_return co_await write_response(service_.refuse(request, 404), request, head_only, keep_alive);
  bhttp::response<bhttp::file_body> message{static_cast<bhttp::status>(response.status), 11};
  for (const auto& field : response.headers.fields()) message.insert(field.name, field.value);
  message.keep_alive(keep_alive);
  // The length comes from the opened file, so it also covers a HEAD answer that carries no body.
  message.content_length(file.size());
  if (!head_only) message.body() = std::move(file);
  stream_.expires_after(server_->limits.write_timeout);
  bool ok;
  if (head_only) {
    bhttp::response_serializer<bhttp::file_body> serializer{message};
    // A HEAD answer writes only the header, with the file's length.
    auto [wec, n] = co_await bhttp::async_write_header(stream_, serializer, use_tuple);
    ok = !wec;
  } else {
    // A large download may take longer than one write time-out; each piece gets its own.
    bhttp::response_serializer<bhttp::file_body> serializer{message};
    ok = true;
    while (ok && !serializer.is_done()) {
      stream_.expires_after(server_->limits.write_timeout);
      auto [wec, n] = co_await bhttp::async_write_some(stream_, serializer, use_tuple);
      ok = !wec;
    }
  }
  log(request, response, response.status);
  co_return ok;
}

Awaitable<void> Connection::watch_disconnect() {
  // A stream's client sends nothing more; a completed read means it closed (or pipelined, which we keep,
  // up to a bound: a client that keeps sending is dropped rather than buffered without end).
  const std::size_t bound = server_->limits.stream_input_bytes;
  for (;;) {
    if (buffer_.size() >= bound) {
      log::write("event stream dropped: the client sent more than " + std::to_string(bound) + " bytes");
      co_return;
    }
    // Each read takes at most 1024 bytes and never goes past the bound. A completed read leaves
    // the data in buffer_ for the next request.
    std::size_t room = std::min<std::size_t>(1024, bound - buffer_.size());
    // The read goes to the socket itself, so the tcp_stream time limit does not cut off a client
    // that stays quiet.
    auto [ec, n] = co_await stream_.socket().async_read_some(buffer_.prepare(room), use_tuple);
    if (ec) co_return;
    buffer_.commit(n);
  }
}

Awaitable<bool> Connection::pump(ChannelWriter& writer) {
  for (;;) {
    auto [ec, block] = co_await writer.channel().async_receive(use_tuple);
    // A closed channel or the empty end marker ends the body normally.
    if (ec || block.empty()) co_return true;
    stream_.expires_after(server_->limits.write_timeout);
    // Each block goes out as one HTTP chunk, under its own write time limit.
    auto [wec, n] = co_await asio::async_write(stream_, bhttp::make_chunk(asio::buffer(block)), use_tuple);
    if (wec) co_return false;
  }
}

Awaitable<void> Connection::produce(StreamProducer& producer, ChannelWriter& writer) {
  // A failing producer is logged, and the stream is still ended normally through finish.
  try {
    co_await producer.run(writer);
  } catch (const std::exception& e) {
    log::write(std::string("event stream producer failed: ") + e.what());
  }
  co_await writer.finish();
}

Awaitable<void> Connection::drain(ChannelWriter& writer, bool& clean) {
  // The first of the two to finish cancels the other. The stream is clean only if pump finished
  // and every write succeeded. Closing the writer then ends the heartbeats and makes the
  // producer's sends and sleeps return false.
  auto outcome = co_await (pump(writer) || watch_disconnect());
  clean = outcome.index() == 0 && std::get<0>(outcome);
  writer.close();
}

Awaitable<bool> Connection::write_stream(Response response, bool keep_alive) {
  bhttp::response<bhttp::empty_body> head{static_cast<bhttp::status>(response.status), 11};
  for (const auto& field : response.headers.fields()) head.insert(field.name, field.value);
  head.keep_alive(keep_alive);
  // Chunked, because the length of a stream is not known when its header goes out.
  head.chunked(true);
  bhttp::response_serializer<bhttp::empty_body> serializer{head};
  stream_.expires_after(server_->limits.write_timeout);
  auto [ec, n] = co_await bhttp::async_write_header(stream_, serializer, use_tuple);
  if (ec) co_return false;

  // The writer lives in this coroutine frame. writer_ points at it only until the three tasks
  // below have finished, so stop() can close it.
  ChannelWriter writer(stream_.get_executor(), server_->workers.get_executor(), server_->limits.stream_queue);
  writer_ = &writer;
  // A stop that arrived before the writer existed could not close it, so it is closed here.
  if (stopping_) writer.close();
  bool clean = false;
  // The three tasks run together and all must end: the producer through finish, drain through the
  // end marker or a disconnect, and heartbeats once drain has closed the writer.
  co_await (produce(*response.stream, writer) && drain(writer, clean) &&
            writer.heartbeats(server_->limits.heartbeat));
  writer_ = nullptr;
  // Without a clean end the last chunk is not sent, and the connection closes instead of being
  // reused.
  if (!clean) co_return false;
  stream_.expires_after(server_->limits.write_timeout);
  auto [lec, ln] = co_await asio::async_write(stream_, bhttp::make_chunk_last(), use_tuple);
  co_return !lec;
}

// Holds one of the server's stream slots for as long as the stream (its coroutine frame) lives.
class StreamSlot {
 public:
  StreamSlot(Server::Impl& server, std::string address) : server_(server), address_(std::move(address)) {}
  // Releasing in the destructor returns the slot on every way out of the stream, including an
  // exception.
  ~StreamSlot() { server_.release_stream(address_); }
  StreamSlot(const StreamSlot&) = delete;
  StreamSlot& operator=(const StreamSlot&) = delete;

 private:
  Server::Impl& server_;
  std::string address_;
};

Response with_retry_after(Response r, int seconds) {
  // The value is a count of seconds before the client should try again.
  r.headers.set("Retry-After", std::to_string(seconds));
  return r;
}

Awaitable<void> Connection::run() {
  // Keeps the connection alive across every suspension of this loop.
  auto self = shared_from_this();
  error_code ignored;
  const std::string& remote = remote_;
  const Limits& limits = server_->limits;

  while (!stopping_) {
    // While busy_ is false, stop() may cancel the pending read.
    busy_ = false;
    if (!co_await wait_for_request()) break;
    busy_ = true;
    started_ = std::chrono::steady_clock::now();

    bhttp::request_parser<bhttp::empty_body> header_parser;
    // Headers larger than this end the read with header_limit, which is answered with 431 below.
    header_parser.header_limit(static_cast<std::uint32_t>(limits.header_bytes));
    // The parser would refuse a declared length over its own 1 MiB default while reading the header; the
    // route's limit (uploads take more) is applied below instead.
    header_parser.body_limit(boost::none);
    stream_.expires_after(limits.read_timeout);
    auto [hec, hn] = co_await bhttp::async_read_header(stream_, buffer_, header_parser, use_tuple);
    if (hec) {
      // A clean close by the client, or a read cancelled by stop or evict, ends the connection
      // without an answer.
      if (hec == bhttp::error::end_of_stream || hec == asio::error::operation_aborted) break;
      Request partial;
      partial.remote_address = remote;
      if (hec == beast::error::timeout) {
        // The stream closed the socket when the time ran out: nothing can be answered.
        log(partial, Response{}, 408);
        break;
      }
      // The partial request carries only the address, which is all the error answer has to work
      // with.
      int status = hec == bhttp::error::header_limit ? 431 : 400;
      co_await write_response(service_.refuse(partial, status), partial, false, false);
      break;
    }

    Request request = head_of(header_parser, remote);
    // The route's limit, supplied by the service, applies both to the declared length and to the
    // body actually read.
    std::size_t limit = service_.body_limit(request);
    auto declared = header_parser.content_length();
    // An oversized declared length is refused before any of the body is read. The connection then
    // closes, because the unread body would otherwise be taken as the next request.
    if (declared && *declared > limit) {
      co_await write_response(service_.refuse(request, 413), request, false, false);
      break;
    }
    auto expect = header_parser.get()[bhttp::field::expect];
    // 100 Continue is sent only after the length check, so a client that waits for it never
    // uploads a body that would be refused.
    if (iequals(expect, "100-continue")) {
      static constexpr std::string_view go_on = "HTTP/1.1 100 Continue\r\n\r\n";
      auto [cec, cn] = co_await asio::async_write(stream_, asio::buffer(go_on), use_tuple);
      if (cec) break;
    }

    // The header parser is moved into a body-reading parser, which keeps the head already read and
    // applies the route's limit.
    bhttp::request_parser<bhttp::string_body> parser{std::move(header_parser)};
    parser.body_limit(limit);
    auto [bec, bn] = co_await bhttp::async_read(stream_, buffer_, parser, use_tuple);
    if (bec) {
      if (bec == beast::error::timeout) {
        log(request, Response{}, 408);
      } else if (bec != asio::error::operation_aborted && bec != bhttp::error::end_of_stream) {
        int status = bec == bhttp::error::body_limit ? 413 : 400;
        co_await write_response(service_.refuse(request, status), request, false, false);
      }
      break;
    }
    bool keep_alive = parser.get().keep_alive();
    request.body = std::move(parser.get().body());
    // No time limit applies while the handler runs.
    stream_.expires_never();

    Response response;
    try {
      // The handler runs on the worker pool, so slow handlers do not hold the io threads. The
      // coroutine resumes on this connection's executor, and an exception from the handler becomes
      // a 500 answer.
      response = co_await asio::co_spawn(
          server_->workers.get_executor(),
          [this, &request]() -> Awaitable<Response> { co_return service_.handle(request); },
          asio::use_awaitable);
    } catch (const std::exception& e) {
      log::write(std::string("request handler failed: ") + e.what());
      response = service_.refuse(request, 500);
    }
    // A stop that began during the handler makes this the last answer on the connection.
    keep_alive = keep_alive && !stopping_;

    bool written;
    if (response.stream && request.method == "HEAD") {
      // The stream's headers only: nothing is produced for a client that asked for no body.
      response.stream.reset();
      written = co_await write_response(std::move(response), request, true, keep_alive);
    } else if (response.stream) {
      // Stream slots are capped per server and per address. A refused stream still gets its
      // answer, with Retry-After.
      if (int refused = server_->admit_stream(remote)) {
        written = co_await write_response(
            with_retry_after(service_.refuse(request, refused), limits.refusal_retry_after), request, false,
            keep_alive);
      } else {
        StreamSlot slot(*server_, remote);
        // The response is moved into write_stream, so only its log_path is kept for the log line.
        Response copy_for_log;
        copy_for_log.log_path = response.log_path;
        int status = response.status;
        written = co_await write_stream(std::move(response), keep_alive);
        log(request, copy_for_log, status);
      }
    } else if (response.file) {
      written = co_await write_file(std::move(response), request, request.method == "HEAD", keep_alive);
    } else {
      written = co_await write_response(std::move(response), request, request.method == "HEAD", keep_alive);
    }
    // A failed write or a closing answer ends the connection.
    if (!written || !keep_alive) break;
  }

  // A socket that cut_off or refuse_and_close already closed is left alone. Otherwise only the
  // sending side is shut before closing.
  if (stream_.socket().is_open()) {
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }
}

}  // namespace

Awaitable<void> Server::Impl::accept_loop(Listener& listener) {
  auto self = shared_from_this();
  for (;;) {
    // Each socket gets its own strand, so the handlers of one connection never run at the same
    // time.
    auto [ec, socket] = co_await listener.acceptor->async_accept(asio::make_strand(io), use_tuple);
    // Sockets accepted after a stop began are dropped without an answer.
    if (stopping) co_return;
    if (ec) {
      if (ec == asio::error::operation_aborted) co_return;
      // Out of descriptors and the like: back off briefly instead of spinning.
      log::write("accept failed: " + ec.message());
      // A failed accept is retried after 50 ms.
      asio::steady_timer pause(io, std::chrono::milliseconds(50));
      co_await pause.async_wait(use_tuple);
      continue;
    }
    socket.set_option(tcp::no_delay(true), ec);
    // The text form of the address is the key for the per-address caps.
    std::string address = socket.remote_endpoint(ec).address().to_string();
    if (ec) continue;  // already gone
    auto connection =
        std::make_shared<Connection>(std::move(socket), address, *listener.service, listener.name, self);
    // A refused connection was never entered in the maps, so it is only answered and closed, and
    // forget is not called for it.
    if (int refused = admit_connection(connection, address)) {
      Request unread;
      unread.remote_address = address;
      asio::co_spawn(connection->executor(),
                     connection->refuse_and_close(
                         with_retry_after(listener.service->refuse(unread, refused), limits.refusal_retry_after)),
                     asio::detached);
      log::write(listener.name + " refused a connection from " + address + ": " +
               (refused == 429 ? "too many from that address" : "too many open connections"));
      continue;
    }
    asio::co_spawn(connection->executor(), connection->run(),
                   [self, raw = connection.get(), connection](const std::exception_ptr& error) {
                     if (error) {
                       try {
                         std::rethrow_exception(error);
                       } catch (const std::exception& e) {
                         log::write(std::string("connection failed: ") + e.what());
                       }
                     }
                     self->forget(raw, raw->address());
                   });
  }
}

int Server::Impl::admit_connection(const std::shared_ptr<Connection>& c, const std::string& address) {
  std::lock_guard lock(mutex);
  auto mine = connections_by_address.find(address);
  // The per-address cap is checked first. With a cap of 10, an eleventh connection from one
  // address gets 429 even when the server has room.
  if (mine != connections_by_address.end() && mine->second >= limits.max_connections_per_address) return 429;
  // At the server cap the newcomer is admitted right away, while the evicted connection closes
  // later on its own strand.
  if (connections.size() >= limits.max_connections && !evict_longest_idle()) return 503;
  ++connections_by_address[address];
  connections.emplace(c.get(), c);
  return 0;
}

bool Server::Impl::evict_longest_idle() {
  while (!idle.empty()) {
    // Entries whose connection is already gone are dropped, and the search goes on.
    auto oldest = idle.front().lock();
    idle.pop_front();
    if (!oldest) continue;
    // Resetting the entry under the mutex stops leave_idle from erasing an iterator that was
    // already removed.
    oldest->idle_entry.reset();
    // The eviction runs on the connection's own strand, like every other access to its socket.
    asio::post(oldest->executor(), [oldest] { oldest->evict(); });
    return true;
  }
  return false;
}

void Server::Impl::enter_idle(const std::shared_ptr<Connection>& c) {
  std::lock_guard lock(mutex);
  // New entries go to the back, so the front is always the connection that has waited longest.
  c->idle_entry = idle.insert(idle.end(), c);
}

void Server::Impl::leave_idle(Connection& c) {
  std::lock_guard lock(mutex);
  if (c.idle_entry) {
    idle.erase(*c.idle_entry);
    c.idle_entry.reset();
  }
}

int Server::Impl::admit_stream(const std::string& address) {
  std::lock_guard lock(mutex);
  // The server-wide cap is checked first, so a full server answers 503 even to an address that is
  // also over its own share.
  if (open_streams >= limits.max_streams) return 503;
  std::size_t& mine = streams_by_address[address];
  if (mine >= limits.max_streams_per_address) return 429;
  ++mine;
  // The address count and the total rise together, and release_stream lowers both.
  ++open_streams;
  return 0;
}

void Server::Impl::release_stream(const std::string& address) {
  std::lock_guard lock(mutex);
  --open_streams;
  auto it = streams_by_address.find(address);
  // An address is erased once its count reaches zero, so the map holds only addresses with open
  // streams.
  if (it != streams_by_address.end() && --it->second == 0) streams_by_address.erase(it);
}

void Server::Impl::forget(Connection* c, const std::string& address) {
  {
    std::lock_guard lock(mutex);
    connections.erase(c);
    auto it = connections_by_address.find(address);
    if (it != connections_by_address.end() && --it->second == 0) connections_by_address.erase(it);
  }
  // While stopping, any connection that ends may be the last one, so the idle check runs again on
  // the control strand.
  if (stopping) asio::post(control, [self = shared_from_this()] { self->finish_if_idle(); });
}

// Once stopping and no connection is left, drop the last waits so that the io threads return.
void Server::Impl::finish_if_idle() {
  if (!stopping) return;
  {
    std::lock_guard lock(mutex);
    if (!connections.empty()) return;
  }
  error_code ignored;
  // With the grace timer and the signal wait gone, io has no work left and every io.run returns.
  grace_timer.cancel();
  signals.cancel(ignored);
}

void Server::Impl::begin_stop() {
  // exchange makes every call after the first return at once.
  if (stopping.exchange(true)) return;
  if (stop_hook) stop_hook();
  for (auto& listener : listeners) {
    error_code ignored;
    // Closed acceptors end their accept loops with operation_aborted.
    listener.acceptor->close(ignored);
  }
  // The connections are collected under the mutex, and their stop calls are posted after it is
  // released.
  std::vector<std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(mutex);
    for (auto& [raw, weak] : connections) {
      if (auto c = weak.lock()) open.push_back(std::move(c));
    }
  }
  for (auto& c : open) asio::post(c->executor(), [c] { c->stop(); });
  grace_timer.expires_after(limits.stop_grace);
  grace_timer.async_wait([self = shared_from_this()](error_code ec) {
    // An error here means finish_if_idle cancelled the timer.
    if (ec) return;  // every connection finished in time
    std::vector<std::shared_ptr<Connection>> left;
    {
      std::lock_guard lock(self->mutex);
      for (auto& [raw, weak] : self->connections) {
        if (auto c = weak.lock()) left.push_back(std::move(c));
      }
    }
    if (!left.empty()) log::write("stop: cutting off " + std::to_string(left.size()) + " connection(s)");
    for (auto& c : left) asio::post(c->executor(), [c] { c->cut_off(); });
  });
}

Server::Server(Limits limits, unsigned io_threads, unsigned worker_threads)
    : impl_(std::make_shared<Impl>(limits, std::max(1u, io_threads), std::max(1u, worker_threads))) {}

Server::~Server() {
  // Handlers still queued on the pool are abandoned, and any that are running are joined.
  impl_->workers.stop();
  impl_->workers.join();
}

util::Result<unsigned short> Server::listen(const std::string& name, const std::string& host,
                                            unsigned short port, Service& service) {
  error_code ec;
  // A literal address is tried first. Otherwise the host is resolved and the first result is used.
  auto address = asio::ip::make_address(host, ec);
  if (ec) {
    // Accept host names such as "localhost" too.
    tcp::resolver resolver(impl_->io);
    auto results = resolver.resolve(host, std::to_string(port), ec);
    if (ec || results.empty()) return util::Error{"cannot resolve host \"" + host + "\""};
    address = results.begin()->endpoint().address();
  }
  auto acceptor = std::make_unique<tcp::acceptor>(impl_->control);
  tcp::endpoint endpoint(address, port);
  acceptor->open(endpoint.protocol(), ec);
  if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor->bind(endpoint, ec);
  if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return util::Error{"cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message()};
  // Returns the port actually bound, which differs from the one asked for when port 0 lets the
  // system choose.
  unsigned short bound = acceptor->local_endpoint().port();
  impl_->listeners.push_back(Impl::Listener{name, std::move(acceptor), &service});
  return bound;
}

void Server::run() {
  auto impl = impl_;
  for (auto& listener : impl->listeners) {
    // The accept loops run on the control strand, alongside the signals and the stop timer.
    asio::co_spawn(impl->control, impl->accept_loop(listener), asio::detached);
  }
  // on_signal lives in this frame until io.run returns, which is what lets it re-arm itself by
  // reference. The first signal starts a graceful stop and waits again, and a second one stops io
  // at once.
  std::function<void(error_code, int)> on_signal = [impl, &on_signal](error_code ec, int) {
    if (ec) return;
    if (impl->stopping) {
      log::write("second signal: stopping at once");
      impl->io.stop();
      return;
    }
    log::write("stopping: finishing running requests");
    impl->begin_stop();
    impl->signals.async_wait(on_signal);
    // No connection may be open at all, in which case io can wind down straight away.
    impl->finish_if_idle();
  };
  // The wait is armed on the control strand and skipped when a stop has already begun.
  asio::post(impl->control, [impl, &on_signal] {
    if (!impl->stopping) impl->signals.async_wait(on_signal);
  });

  std::vector<std::thread> threads;
  // io_threads - 1 extra threads run io, and the calling thread makes up the last one.
  for (unsigned i = 1; i < impl->io_threads; ++i) threads.emplace_back([impl] { impl->io.run(); });
  impl->io.run();
  for (auto& t : threads) t.join();
}

void Server::stop() {
  // Posting to the control strand lets any thread call stop.
  asio::post(impl_->control, [impl = impl_] {
    impl->begin_stop();
    impl->finish_if_idle();
  });
}

void Server::on_stop(std::function<void()> hook) { impl_->stop_hook = std::move(hook); }

Server::Stats Server::stats() const {
  std::lock_guard lock(impl_->mutex);
  // Both counts are read under the mutex, so they come from the same moment.
  return Stats{impl_->connections.size(), impl_->open_streams};
}

}  // namespace vexa::server::http
