#pragma once

#include <atomic>

#include "api/route_table.hpp"
#include "assistant/activity/activity_store.hpp"
#include "assistant/context.hpp"
#include "util/clock.hpp"

namespace vexa::server::assistant::activity {

// The activity log as the assistant writes it: entries are cleaned (one-line verb, known icon, sizes
// bounded) before they are stored, and each user keeps the newest `keep` items.
class Activity final : public ActivityRecorder {
 public:
  Activity(ActivityStore& store, util::Clock clock, int keep = 2000)
      : store_(store), clock_(std::move(clock)), keep_(keep) {}
  std::string record(const std::string& user_id, const ActivityEntry& entry) override;
  ActivityStore& store() { return store_; }

 private:
  ActivityStore& store_;
  util::Clock clock_;
  int keep_;
  std::atomic<unsigned> added_{0};
};

// GET /activity, GET /activity/unseen-count, GET /activity/{id}, POST /activity/{id}/seen.
void add_routes(api::RouteTable& routes, Activity& activity);
// Development builds: POST /dev/activity records an item for the caller as the assistant would.
void add_dev_routes(api::RouteTable& routes, Activity& activity);

}  // namespace vexa::server::assistant::activity
