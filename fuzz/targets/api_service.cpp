// The API service in this process, over the real router, handlers and a SQLite database in a temporary data
// directory, reached over loopback as a browser would reach it. Whatever the request (any method, any of the
// routes with any segments, query, headers and body, signed in or not), the answer comes within a bounded
// time, is never a server error (storage is intact here) and is of bounded size. Event streams are left once
// their head has come.
#include <fuzzer/FuzzedDataProvider.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <streambuf>
#include <string>
#include <thread>

#include "app/application.hpp"
#include "check.hpp"
#include "config/config.hpp"
#include "vexa/common/testing/temp_dir.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

// The cap on an answer body, 8 MiB (8,388,608 bytes). It serves both as the parser's body limit in
// send and as the size bound checked for every reply.
constexpr std::size_t max_answer = 8 * 1024 * 1024;
// Generous: the sanitizers and password hashing make single requests slow, but never this slow.
constexpr auto max_time = std::chrono::seconds(20);

// Collects what the server announces, so the harness learns the port it bound.
class Announcements : public std::streambuf {
 public:
  unsigned short wait_for_port() {
    std::unique_lock lock(mutex_);
    // The whole line: the text grows a character at a time, and a port read before its last digit came is
    // another port.
    static const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)\\s");
    std::smatch found;
    // The predicate is checked again after every notify from overflow. The match keeps positions
    // inside text_, so it is read on the next line while the lock is still held, before overflow
    // can append and move the text.
    changed_.wait(lock, [&] { return std::regex_search(text_, found, listening); });
    return static_cast<unsigned short>(std::stoi(found[1]));
  }

 protected:
  // This streambuf has no put area, so every character written to the stream comes through here
  // one at a time.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      std::lock_guard lock(mutex_);
      text_.push_back(static_cast<char>(c));
    }
    // Waiters are woken after the lock is released. A woken waiter re-runs the regex over the
    // whole text.
    changed_.notify_all();
    return c;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
};

// A status of 0 means no response head was read. When stream is true, the answer was an event
// stream and body stays empty.
struct Reply {
  int status = 0;
  std::string body;
  bool stream = false;
};

// One request on a fresh connection; the whole exchange must end within `max_time`.
Reply send(unsigned short port, const std::string& head, const std::string& body) {
  // Each request gets its own io_context and connection, so no state carries over between inputs.
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(max_time);
  stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  // The harness adds Content-Length and the blank line itself, so head must end with its last
  // header's "\r\n". A 5-byte body gives "Content-Length: 5". Connection: close lets the server
  // end the connection once it has answered.
  std::string bytes =
      head + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  beast::error_code ec;
  // A write error is not acted on; ec is overwritten by the read below. A server that answers
  // before taking the whole body is still read.
  asio::write(stream, asio::buffer(bytes), ec);
  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  parser.body_limit(max_answer);
  // An answer to HEAD may carry a Content-Length but no body, so the parser must not wait for one.
  parser.skip(head.starts_with("HEAD "));
  Reply reply;
  bhttp::read_header(stream, buffer, parser, ec);
  FUZZ_CHECK(ec != beast::error::timeout, "the answer's head comes in time");
  // A request the network layer cannot read may be answered by closing the connection.
  if (ec) return reply;
  reply.status = parser.get().result_int();
  auto type = parser.get()[bhttp::field::content_type];
  // An event stream does not end by itself, so reading its body would only stop at the deadline.
  // Only its status is kept.
  if (type.starts_with("text/event-stream")) {
    reply.stream = true;
    return reply;
  }
  // The same buffer and parser continue from the head, because the buffer may already hold body
  // bytes read past it.
  bhttp::read(stream, buffer, parser, ec);
  FUZZ_CHECK(ec != beast::error::timeout, "the answer's body comes in time");
  // The parser stops with body_limit once the body would exceed max_answer.
  FUZZ_CHECK(ec != bhttp::error::body_limit, "the answer is of bounded size");
  reply.body = parser.get().body();
  return reply;
}

// Member order matters. data exists before the constructor reads its path, and announcements is
// built before announce, which writes into it. The server thread keeps using announce for as long
// as it runs.
struct Service {
  vexa::common::testing::TempDir data;
  Announcements announcements;
  std::ostream announce{&announcements};
  unsigned short port = 0;
  std::string guest_token;

  // Blocks until the server has bound and a guest session has begun. Every later input relies on
  // port and guest_token set here.
  Service() {
    vexa::server::config::Config config;
    // With port 0 the bound port is not known from the config, so it is read back from the
    // server's announcement.
    config.port = 0;
    config.data_dir = data.path();
    config.clock = "fixed:2026-12-15T15:30:00Z";
    // Runs for the life of the fuzzing process; the process's end stops it.
    std::thread([this, config] { vexa::server::app::run(config, announce); }).detach();
    // Returns only once the server has written its listening line to announce.
    port = announcements.wait_for_port();
    auto guest = send(
        port, "POST /auth/guest HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n", "{}");
    // Parsing without exceptions yields a discarded value for a body that is not JSON. Then
    // contains is false and the check below fails rather than throwing.
    auto parsed = nlohmann::json::parse(guest.body, nullptr, false);
    FUZZ_CHECK(guest.status == 200 && parsed.contains("accessToken"), "a guest session starts");
    // Converting to std::string throws if accessToken is not a string.
    guest_token = parsed["accessToken"];
  }
};

// Each "{}" marks a path segment that target fills from the input.
constexpr const char* routes[] = {"/analytics/event",
                                  "/analytics/firebase-instance-id",
                                  "/app/announcement/{}/dismiss",
                                  "/app/config",
                                  "/assets/search",
                                  "/attribution/claim",
                                  "/auth/apple",
                                  "/auth/apple/callback",
                                  "/auth/apple/poll",
                                  "/auth/forgot-password",
                                  "/auth/google/callback",
                                  "/auth/google/poll",
                                  "/auth/guest",
                                  "/auth/login",
                                  "/auth/logout",
                                  "/auth/me",
                                  "/auth/refresh",
                                  "/auth/register",
                                  "/auth/reset-password",
                                  "/auth/upgrade-guest",
                                  "/commodities/quotes",
                                  "/commodities/related",
                                  "/commodities/seasonality",
                                  "/commodities/statistics",
                                  "/commodities/technical-summary",
                                  "/commodities/timeseries",
                                  "/crypto/bars",
                                  "/crypto/market-summary",
                                  "/crypto/prices",
                                  "/crypto/technical-summary",
                                  "/crypto/{}/market-data",
                                  "/crypto/{}/orderbook",
                                  "/crypto/{}/trades",
                                  "/dashboard/crypto-sentiment",
                                  "/dashboard/dividends",
                                  "/dashboard/economic-calendar",
                                  "/dashboard/fomc-schedule",
                                  "/dashboard/ipos",
                                  "/dashboard/market-overview",
                                  "/dashboard/prediction-markets",
                                  "/dashboard/prices",
                                  "/eia/dashboard",
                                  "/finra/short-volume",
                                  "/forex/quotes",
                                  "/forex/status",
                                  "/forex/technical-summary",
                                  "/forex/timeseries",
                                  "/health",
                                  "/heatmap/crypto",
                                  "/heatmap/sector",
                                  "/insider/aggregated",
                                  "/insider/by-name",
                                  "/macro/dashboard",
                                  "/market-calendar/regions",
                                  "/market-outlook/daily/stream",
                                  "/market/config",
                                  "/movers/52w-extremes",
                                  "/movers/crypto",
                                  "/movers/forex",
                                  "/movers/premarket",
                                  "/movers/stocks",
                                  "/movers/unusual-volume",
                                  "/news",
                                  "/news/article/{}",
                                  "/news/feed",
                                  "/news/sentiment-timeline",
                                  "/onchain/dashboard",
                                  "/status/{}",
                                  "/stocks/bars",
                                  "/stocks/fundamentals/{}",
                                  "/stocks/market-status",
                                  "/stocks/market-structure/{}",
                                  "/stocks/quote/{}",
                                  "/stocks/snapshots/alpaca",
                                  "/stocks/technical-summary",
                                  "/stocks/{}/earnings",
                                  "/stocks/{}/filings",
                                  "/stocks/{}/politician-trades",
                                  "/stocks/{}/ratings",
                                  "/updater/files/{}/{}",
                                  "/updater/latest",
                                  "/users/me",
                                  "/uw/market-darkpool",
                                  "/uw/market-flow",
                                  "/uw/market-tide",
                                  "/uw/oi-change",
                                  "/uw/ticker/{}/bundle"};

// A request line's target from a route with its "{}" segments filled in by the input.
std::string target(FuzzedDataProvider& in) {
  // Half the time a known route, otherwise "/" and up to 24 arbitrary bytes. Those bytes may hold
  // spaces or line breaks that spoil the request line, which send tolerates as status 0.
  std::string path =
      in.ConsumeBool() ? std::string(in.PickValueInArray(routes)) : "/" + in.ConsumeRandomLengthString(24);
  // The search restarts from the front after each fill, so a random fill that itself contains "{}"
  // is filled again. The loop still ends: once input runs out, the fill is empty. For example,
  // "/updater/files/{}/{}" can become "/updater/files/1.0.30/x".
  for (auto at = path.find("{}"); at != std::string::npos; at = path.find("{}"))
    path.replace(at, 2,
                 in.ConsumeBool() ? std::string(in.PickValueInArray({"AAPL", "BTC", "1.0.30", "x", "%2e%2e"}))
                                  : in.ConsumeRandomLengthString(12));
  // The query is up to 64 arbitrary bytes after "?", possibly empty.
  if (in.ConsumeBool()) path += "?" + in.ConsumeRandomLengthString(64);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The service starts on the first input only, and its port and token are shared by every later
  // input.
  static const auto service = std::make_unique<Service>();
  FuzzedDataProvider in(data, size);
  // Either a common method or up to 8 arbitrary bytes, which may be empty or not a token at all.
  std::string method =
      in.ConsumeBool()
          ? std::string(in.PickValueInArray({"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"}))
          : in.ConsumeRandomLengthString(8);
  std::string head = method + " " + target(in) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  // Signed in with the real guest token, with an arbitrary bearer value, or with no Authorization
  // header.
  if (in.ConsumeBool())
    head += "Authorization: Bearer " +
            (in.ConsumeBool() ? service->guest_token : in.ConsumeRandomLengthString(40)) + "\r\n";
  if (in.ConsumeBool())
    head += "Origin: " +
            std::string(in.PickValueInArray({"http://127.0.0.1:3002", "https://evil.example", "null"})) +
            "\r\n";
  if (in.ConsumeBool()) head += "Accept-Language: es\r\n";
  if (in.ConsumeBool()) head += "Content-Type: application/json\r\n";
  if (in.ConsumeBool()) head += "Access-Control-Request-Method: " + in.ConsumeRandomLengthString(8) + "\r\n";
  // Everything left is the body. send derives its Content-Length from its size.
  std::string body = in.ConsumeRemainingBytesAsString();

  Reply reply = send(service->port, head, body);
  // The server closed the connection without a readable head, which is accepted for a malformed
  // request.
  if (reply.status == 0) return 0;
  // Any status from 500 up fails.
  FUZZ_CHECK(reply.status < 500, "no server error while storage is intact");
  // This measures the body actually read, which the parser already holds to max_answer.
  FUZZ_CHECK(reply.body.size() <= max_answer, "the answer is of bounded size");
  return 0;
}
