#include "dev/routes.hpp"

#include <algorithm>
#include <charconv>
#include <thread>

#include "http/json.hpp"
#include "http/stream.hpp"

namespace vexa::server::dev {
namespace {

long number(const http::Request& request, std::string_view name, long fallback, long max) {
  auto text = request.query_param(name);
  if (!text) return fallback;
  long value = fallback;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc{} || value < 0) return fallback;
  return std::min(value, max);
}

http::Awaitable<void> numbered_events(http::EventWriter& writer, long count, long interval) {
  for (long i = 0; count == 0 || i < count; ++i) {
    if (i > 0 && interval > 0 && !co_await writer.sleep(std::chrono::milliseconds(interval))) co_return;
    http::Json event = {{"seq", i}};
    if (!co_await writer.send(event)) co_return;
  }
  co_await writer.send_done();
}

}  // namespace

void add_routes(api::RouteTable& routes, std::function<http::Server::Stats()> stats) {
  routes.add(api::Access::open, "GET", "/dev/events", [](http::Request& request) {
    long count = number(request, "count", 10, 1'000'000);
    long interval = number(request, "interval_ms", 0, 60'000);
    return http::stream_response(
        [count, interval](http::EventWriter& writer) { return numbered_events(writer, count, interval); });
  });

  routes.add(api::Access::open, "GET", "/dev/sleep", [](http::Request& request) {
    long ms = number(request, "ms", 100, 60'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return http::json_response(200, http::Json{{"slept", ms}});
  });

  routes.add(api::Access::open, "GET", "/dev/stats", [stats](http::Request&) {
    auto s = stats();
    return http::json_response(200, http::Json{{"connections", s.connections}, {"streams", s.streams}});
  });

  // Read when asked, so that it lists the routes registered after these too.
  routes.add(api::Access::open, "GET", "/dev/routes", [&routes](http::Request&) {
    http::Json list = http::Json::array();
    for (const auto& r : routes.list())
      list.push_back({{"method", r.method}, {"path", r.pattern}, {"access", api::name(r.access)}});
    return http::json_response(200, list);
  });

  // One route of each access, answering what the check handed over: the access rules seen from outside.
  for (auto [segment, access] :
       {std::pair{"open", api::Access::open}, std::pair{"optional-sign-in", api::Access::optional_sign_in},
        std::pair{"signed-in", api::Access::signed_in}, std::pair{"admin", api::Access::admin}}) {
    routes.add(access, "GET", std::string("/dev/caller/") + segment,
               [](http::Request&, const api::Caller& caller) {
                 http::Json body = {{"signedIn", caller.signed_in()}, {"userId", nullptr}, {"role", nullptr}};
                 if (caller.signed_in()) {
                   body["userId"] = caller.user_id();
                   body["role"] = caller.role();
                 }
                 return http::json_response(200, body);
               });
  }
}

}  // namespace vexa::server::dev
