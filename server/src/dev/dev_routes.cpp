/*
 * Diagnostics routes: query numbers are read leniently and clamped, and `/dev/events` streams
 * numbered events through a coroutine. The handlers hold no state of their own. `/dev/stats` calls
 * the supplied `stats` function on each request, so it reports the counts at that moment.
 */
#include "dev/dev_routes.hpp"

#include <algorithm>
#include <charconv>
#include <thread>

#include "http/json.hpp"
#include "http/stream.hpp"

namespace vexa::server::dev {
namespace {

// Returns `fallback` when the parameter is absent, unparsable, out of `long` range or negative.
// Otherwise the value is capped at `max`, so "ms=90000" with max 60000 gives 60000. `from_chars`
// stops at the first non-digit, so "12abc" reads as 12.
long number(const http::Request& request, std::string_view name, long fallback, long max) {
  auto text = request.query_param(name);
  if (!text) return fallback;
  long value = fallback;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc{} || value < 0) return fallback;
  return std::min(value, max);
}

// With `count` 0 the loop never ends on its own. It sleeps only between events, never before the
// first, and stops early when a sleep or send reports false; only a finished count sends the done
// marker.
http::Awaitable<void> numbered_events(http::EventWriter& writer, long count, long interval) {
  for (long i = 0; count == 0 || i < count; ++i) {
    if (i > 0 && interval > 0 && !co_await writer.sleep(std::chrono::milliseconds(interval))) co_return;
    http::Json event = {{"seq", i}};
    if (!co_await writer.send(event)) co_return;
  }
  co_await writer.send_done();
}

}  // namespace

void add_routes(http::Router& router, std::function<http::Server::Stats()> stats) {
  router.add("GET", "/dev/events", [](http::Request& request) {
    long count = number(request, "count", 10, 1'000'000);
    long interval = number(request, "interval_ms", 0, 60'000);
    return http::stream_response(
        [count, interval](http::EventWriter& writer) { return numbered_events(writer, count, interval); });
  });

  router.add("GET", "/dev/sleep", [](http::Request& request) {
    long ms = number(request, "ms", 100, 60'000);
    // Blocks the thread handling this request for the whole pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return http::json_response(200, http::Json{{"slept", ms}});
  });

  router.add("GET", "/dev/stats", [stats](http::Request&) {
    auto s = stats();
    return http::json_response(200, http::Json{{"connections", s.connections}, {"streams", s.streams}});
  });
}

}  // namespace vexa::server::dev
