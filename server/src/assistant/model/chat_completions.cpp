/*
 * Sends one chat-completions request over plain HTTP and streams the body back to a callback;
 * parse_address turns a configured URL into the host, port and base path the client keeps. stream
 * resolves, connects, writes and reads in sequence on one private io_context, and before each step
 * it resets the stream's expiry to the time left before the deadline. Each step that fails returns
 * an error naming it.
 */
#include "assistant/model/chat_completions.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace vexa::server::assistant::model {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

std::optional<ServerAddress> parse_address(std::string_view url) {
  constexpr std::string_view scheme = "http://";
  if (!url.starts_with(scheme)) return std::nullopt;
  url.remove_prefix(scheme.size());
  std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  // Trailing slashes are dropped so that base_path + "/chat/completions" never doubles a slash.
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : url.substr(slash);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  ServerAddress a;
  std::size_t colon = authority.rfind(':');
  // An authority containing ']' is never split at a colon: "[::1]" becomes host "::1" with port
  // "80" once the brackets are stripped below.
  if (colon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
    a.host = std::string(authority.substr(0, colon));
    a.port = std::string(authority.substr(colon + 1));
  } else {
    a.host = std::string(authority);
    a.port = "80";
  }
  if (a.host.empty() || a.port.empty()) return std::nullopt;
  if (a.host.front() == '[' && a.host.back() == ']') a.host = a.host.substr(1, a.host.size() - 2);
  a.base_path = std::string(path);
  return a;
}

ChatCompletionsClient::ChatCompletionsClient(ServerAddress address, std::optional<std::string> key)
    : address_(std::move(address)), key_(std::move(key)) {}

util::Status ChatCompletionsClient::stream(const nlohmann::json& request,
                                           const std::function<bool(std::string_view)>& on_bytes,
                                           std::chrono::steady_clock::time_point deadline) const {
  asio::io_context io;
  beast::tcp_stream stream(io);
  // The time left is never less than 1 ms, so after the deadline has passed each operation still
  // gets an expiry and ends in a timeout instead of blocking.
  auto left = [&deadline] {
    auto d = deadline - std::chrono::steady_clock::now();
    return std::max(std::chrono::steady_clock::duration(std::chrono::milliseconds(1)), d);
  };
  beast::error_code ec;
  asio::ip::tcp::resolver resolver(io);
  auto endpoints = resolver.resolve(address_.host, address_.port, ec);
  if (ec) return util::Error{"the model server's address does not resolve: " + ec.message()};
  stream.expires_after(left());
  stream.connect(endpoints, ec);
  if (ec) return util::Error{"the model server is unreachable: " + ec.message()};

  bhttp::request<bhttp::string_body> req{bhttp::verb::post, address_.base_path + "/chat/completions", 11};
  req.set(bhttp::field::host, address_.host);
  req.set(bhttp::field::content_type, "application/json");
  req.set(bhttp::field::accept, "text/event-stream");
  if (key_) req.set(bhttp::field::authorization, "Bearer " + *key_);
  req.body() = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  req.prepare_payload();
  stream.expires_after(left());
  bhttp::write(stream, req, ec);
  if (ec) return util::Error{"the model server did not take the request: " + ec.message()};

  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  // string_body keeps the whole body in memory, so the size is capped at 64 MiB.
  parser.body_limit(64 * 1024 * 1024);
  stream.expires_after(left());
  bhttp::read_header(stream, buffer, parser, ec);
  if (ec) return util::Error{"the model server did not answer: " + ec.message()};
  int status = parser.get().result_int();
  if (status != 200) return util::Error{"the model server answered " + std::to_string(status)};
  // The body string only grows, so handed marks how much of it on_bytes has already seen; each
  // call gets only the new suffix.
  std::size_t handed = 0;
  while (!parser.is_done()) {
    stream.expires_after(left());
    bhttp::read_some(stream, buffer, parser, ec);
    const std::string& body = parser.get().body();
    if (body.size() > handed) {
      // A callback that declines more bytes has ended the exchange on purpose, which counts as
      // success.
      if (!on_bytes(std::string_view(body).substr(handed))) return util::success();
      handed = body.size();
    }
    // Bytes read before a timeout or a break are handed over first, then the error is reported.
    if (ec == beast::error::timeout) return util::Error{"the model server took too long"};
    if (ec && ec != bhttp::error::end_of_stream) return util::Error{"the model server's answer broke off: " + ec.message()};
    if (ec) break;
  }
  const std::string& body = parser.get().body();
  // Hands over whatever the loop has not yet handed, such as a body that was complete before the
  // loop ran; the callback's answer no longer matters here.
  if (body.size() > handed) on_bytes(std::string_view(body).substr(handed));
  return util::success();
}

}  // namespace vexa::server::assistant::model
