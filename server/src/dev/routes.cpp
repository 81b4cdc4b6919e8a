#include "dev/routes.hpp"

#include <thread>
#include <utility>

#include "auth/passwords.hpp"
#include "http/json.hpp"
#include "http/query.hpp"
#include "http/stream.hpp"

namespace vexa::server::dev {
namespace {

// Development routes are bounded like every other: a stream of at most 100 000 events (or one that runs
// until the client leaves, count=0, which the stream caps bound), pauses of at most a minute, a sleep that
// holds a worker thread for at most 10 seconds, and a hold on password hashing of at most a minute.
constexpr long max_events = 100'000;
constexpr long max_interval_ms = 60'000;
constexpr long max_sleep_ms = 10'000;
constexpr long max_hold_ms = 60'000;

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
    http::QueryReader query(request);
    long count = query.integer("count", 10, 0, max_events);
    long interval = query.integer("interval_ms", 0, 0, max_interval_ms);
    if (!query.ok()) return query.refusal();
    return http::stream_response(
        [count, interval](http::EventWriter& writer) { return numbered_events(writer, count, interval); });
  });

  routes.add(api::Access::open, "GET", "/dev/sleep", [](http::Request& request) {
    http::QueryReader query(request);
    long ms = query.integer("ms", 100, 0, max_sleep_ms);
    if (!query.ok()) return query.refusal();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return http::json_response(200, http::Json{{"slept", ms}});
  });

  routes.add(api::Access::open, "GET", "/dev/stats", [stats = std::move(stats)](http::Request&) {
    auto s = stats();
    return http::json_response(200, http::Json{{"connections", s.connections},
                                               {"streams", s.streams},
                                               {"hashingWaiting", auth::hashing_waiting()}});
  });

  // Holds the password-hashing threads so that sign-ins queue as in a flood; answers once they are held.
  routes.add(api::Access::open, "POST", "/dev/hashing/hold", [](http::Request& request) {
    http::QueryReader query(request);
    long ms = query.integer("ms", 1000, 1, max_hold_ms);
    if (!query.ok()) return query.refusal();
    auth::hold_hashing(std::chrono::milliseconds(ms));
    return http::json_response(200, http::Json{{"held", ms}});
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
