#include "support/stream_reader.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace vexa::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

// Holds the Boost objects so the header needs no Boost includes. Because of this incomplete type,
// the destructor must be defined in this file.
struct StreamReader::State {
  asio::io_context io;
  beast::tcp_stream stream{io};
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
};

StreamReader::StreamReader(unsigned short port, const std::string& target, const HeaderList& headers)
    : StreamReader(port, "GET", target, headers, "") {}

StreamReader::StreamReader(unsigned short port, const std::string& method, const std::string& target,
                           const HeaderList& headers, const std::string& body)
    : state_(std::make_unique<State>()) {
  auto& s = *state_;
  s.stream.expires_after(std::chrono::seconds(10));
  s.stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  http::request<http::string_body> req{http::string_to_verb(method), target, 11};
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [k, v] : headers) req.set(k, v);
  // A POST with an empty body still gets prepare_payload and so a Content-Length of 0; a plain GET
  // gets none.
  if (!body.empty() || method != "GET") {
    req.body() = body;
    req.prepare_payload();
  }
  http::write(s.stream, req);
  // Lifted to the largest value so a long-running stream never trips the parser's body limit.
  s.parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  // Stops after the headers. Body bytes that arrived with them stay in buffer for the first
  // read_until.
  http::read_header(s.stream, s.buffer, s.parser);
  status_ = s.parser.get().result_int();
}

StreamReader::~StreamReader() = default;

std::optional<std::string> StreamReader::header(const std::string& name) const {
  // Beast field lookup ignores case.
  auto it = state_->parser.get().find(name);
  if (it == state_->parser.get().end()) return std::nullopt;
  return std::string(it->value());
}

const std::string& StreamReader::read_until(const std::function<bool(const std::string&)>& done,
                                            std::chrono::milliseconds timeout) {
  auto& s = *state_;
  // One deadline for the whole call; each read gets only the time still left.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // done is checked before any read, so a body that already satisfies it returns without touching
  // the socket.
  while (!ended_ && !broken_ && !done(body_)) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds(0)) break;
    s.stream.expires_after(left);
    beast::error_code ec;
    http::read_some(s.stream, s.buffer, s.parser, ec);
    // The whole body decoded so far, with chunk framing removed by the parser, not just the newest
    // piece.
    body_ = s.parser.get().body();
    if (s.parser.is_done()) ended_ = true;
    if (ec == beast::error::timeout) break;
    // An error after the parser finished, such as end of stream after the last chunk, is not
    // counted as broken.
    if (ec) broken_ = !s.parser.is_done();
  }
  return body_;
}

void StreamReader::close() {
  beast::error_code ignored;
  state_->stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  state_->stream.close();
}

}  // namespace vexa::server::testing
