/*
 * Holds the fixed probe groups and runs one group by sending each probe, in turn, as an in-process
 * GET through dispatch. Each probe is timed with the steady clock. The group is summarised as a
 * healthy count, a total and one entry per probe.
 */
#include "status/status.hpp"

#include <chrono>
#include <cmath>

namespace vexa::server::status {

const std::vector<Group>& groups() {
  // A function-local static is built once, on the first call, and the same vector is returned
  // afterwards.
  static const std::vector<Group> all = {
      {"dashboard",
       {{"Market overview", "/dashboard/market-overview"},
        {"Dashboard prices", "/dashboard/prices"},
        {"Economic calendar", "/dashboard/economic-calendar"},
        {"News feed", "/news/feed"}}},
      {"movers",
       {{"Stock movers", "/movers/stocks?top=5"},
        {"Crypto movers", "/movers/crypto?top=5"},
        {"Forex movers", "/movers/forex?top=5"},
        {"Pre-market movers", "/movers/premarket?direction=up&limit=5"}}},
      {"macro",
       {{"Macro dashboard", "/macro/dashboard"},
        {"Sector heatmap", "/heatmap/sector?market=sp500"},
        {"Crypto heatmap", "/heatmap/crypto?limit=10"},
        {"Energy dashboard", "/eia/dashboard"},
        {"On-chain dashboard", "/onchain/dashboard"}}},
      {"markets",
       {{"Stock quotes", "/stocks/quote/AAPL"},
        {"Crypto prices", "/crypto/prices?symbols=BTC-USD"},
        {"Forex quotes", "/forex/quotes?pairs=EURUSD"},
        {"Commodity quotes", "/commodities/quotes?symbols=GC"},
        {"Market calendar", "/market-calendar/regions"}}},
  };
  return all;
}

http::Json check(const Group& group, const Dispatch& dispatch) {
  http::Json services = http::Json::array();
  int healthy = 0;
  for (const auto& probe : group.probes) {
    http::Request request;
    request.method = "GET";
    request.set_target(probe.path);
    // The status_probe flag is what lets the probe pass signed-in routes without a user.
    request.status_probe = true;
    auto start = std::chrono::steady_clock::now();
    http::Response response = dispatch(request);
    // The time covers the whole dispatch call, so a group's probes add up one after another.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bool ok = response.status >= 200 && response.status < 300;
    healthy += ok ? 1 : 0;
    http::Json error;  // null when healthy
    if (!ok)
      error = response.status == 404 ? std::string("Unavailable") : "HTTP " + std::to_string(response.status);
    services.push_back({{"name", probe.name},
                        {"path", probe.path.substr(0, probe.path.find('?'))},
                        {"ok", ok},
                        {"error", error},
                        {"latencyMs", std::round(ms * 10) / 10}});
  }
  // "ok" is the count of healthy probes, not a boolean.
  return http::Json{{"ok", healthy}, {"total", group.probes.size()}, {"services", services}};
}

}  // namespace vexa::server::status
