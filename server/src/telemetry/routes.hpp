#pragma once

#include <cstddef>
#include <filesystem>

#include "api/route_table.hpp"
#include "telemetry/telemetry_store.hpp"
#include "util/clock.hpp"

namespace vexa::server::telemetry {

struct Limits {
  std::size_t events_per_batch = 200;
  std::size_t metadata_bytes = 8 * 1024;
  std::size_t stored_events = 100'000;
};

// POST /analytics/event, /analytics/firebase-instance-id and /attribution/claim.
// `attribution_links` is the operator's file mapping campaign link tokens to their acquisition data.
void add_routes(api::RouteTable& routes, TelemetryStore& store, util::Clock clock,
                std::filesystem::path attribution_links, Limits limits = {});

}  // namespace vexa::server::telemetry
