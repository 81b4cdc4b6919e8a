/*
 * A blocking HTTP/1.1 client on Boost.Beast for tests. request opens a new TCP connection, writes
 * one request with keep-alive off and reads one response. It copies the status, headers and body
 * into a plain HttpResponse, then shuts the socket. get and post_json are thin wrappers over
 * request. raw skips HTTP framing to send arbitrary bytes and collect whatever comes back.
 * HttpResponse matches header names without regard to case and parses the body only when json() is
 * called.
 */
#include "support/http_client.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace vexa::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using asio::ip::tcp;

// Returns the first match in received order; later duplicates of the same name are ignored.
std::optional<std::string> HttpResponse::header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (beast::iequals(k, name)) return v;
  }
  return std::nullopt;
}

nlohmann::json HttpResponse::json() const {
  // Parsing with exceptions off yields a discarded value for invalid or empty bodies, which
  // becomes null instead of throwing inside a test.
  auto parsed = nlohmann::json::parse(body, nullptr, false);
  return parsed.is_discarded() ? nlohmann::json() : parsed;
}

HttpClient::HttpClient(unsigned short port, std::string host) : port_(port), host_(std::move(host)) {}

HttpResponse HttpClient::request(const std::string& method, const std::string& target,
                                 const HeaderList& headers, const std::optional<std::string>& body) const {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(30));
  // make_address accepts only numeric addresses, so host_ must be an IP literal rather than a host
  // name.
  stream.connect(tcp::endpoint(asio::ip::make_address(host_), port_));

  http::request<http::string_body> req;
  // method_string sends the verb exactly as given, so tests can use non-standard methods.
  req.method_string(method);
  req.target(target);
  req.version(11);
  req.set(http::field::host, host_ + ":" + std::to_string(port_));
  // set replaces any existing field of that name. A caller's Host overrides the default, and a
  // name listed twice keeps only its last value.
  for (const auto& [k, v] : headers) req.set(k, v);
  if (body) {
    req.body() = *body;
    // prepare_payload sets Content-Length from the body; a request without a body gets no such
    // header.
    req.prepare_payload();
  }
  // Connection: close, so the server ends the connection after one reply and each call stands
  // alone.
  req.keep_alive(false);
  http::write(stream, req);

  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(64 * 1024 * 1024);
  // A HEAD response may announce a Content-Length but carries no body; skip keeps read from
  // waiting for those bytes.
  parser.skip(method == "HEAD");
  http::read(stream, buffer, parser);
  auto& res = parser.get();
  HttpResponse out;
  out.status = res.result_int();
  // Every field is copied in wire order, including repeated names.
  for (const auto& f : res) out.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
  out.body = res.body();
  beast::error_code ignored;
  // Errors are ignored, since the server may already have closed its side.
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return out;
}

HttpResponse HttpClient::get(const std::string& target, const HeaderList& headers) const {
  return request("GET", target, headers);
}

HttpResponse HttpClient::post_json(const std::string& target, const nlohmann::json& body,
                                   const HeaderList& headers) const {
  HeaderList all = headers;
  // Appended after the caller's headers, so through set in request it replaces any Content-Type
  // the caller passed.
  all.emplace_back("Content-Type", "application/json");
  return request("POST", target, all, body.dump());
}

HttpClient::RawReply HttpClient::raw(const std::string& bytes, std::chrono::milliseconds timeout) const {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(timeout);
  stream.connect(tcp::endpoint(asio::ip::make_address(host_), port_));
  // The bytes go out verbatim, with no Host, length or framing added.
  asio::write(stream.socket(), asio::buffer(bytes));
  RawReply out;
  char chunk[4096];
  stream.expires_after(timeout);
  // Reads until any error. Bytes returned together with the error are appended before the check,
  // so nothing received is lost.
  for (;;) {
    beast::error_code ec;
    std::size_t n = stream.read_some(asio::buffer(chunk), ec);
    out.data.append(chunk, n);
    if (ec) {
      // End of stream, a reset and any other error except the stream's timeout all count as the
      // server closing.
      out.closed_by_server = ec != beast::error::timeout;
      break;
    }
  }
  return out;
}

}  // namespace vexa::server::testing
