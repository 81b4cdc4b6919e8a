/*
 * SQLite implementation of TelemetryStore: each method acquires a connection from db_, works
 * inside one storage::Transaction and commits at the end. Events are appended and then pruned by
 * id, app instance ids are upserted per user and platform, and attribution claims are write-once
 * per user.
 */
#include "telemetry/telemetry_store.hpp"

namespace vexa::server::telemetry {

void SqliteTelemetryStore::add_events(const std::vector<Event>& events,
                                      const std::optional<std::string>& user_id,
                                      const std::optional<std::string>& device_id, std::int64_t now,
                                      std::size_t keep_at_most) {
  // An empty batch touches no connection and prunes nothing.
  if (events.empty()) return;
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  for (const auto& e : events) {
    c->prepare(
         "INSERT INTO analytics_events (user_id, device_id, name, metadata, recorded_at, received_at) "
         "VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, user_id)
        .bind(2, device_id)
        .bind(3, e.name)
        .bind(4, e.metadata)
        .bind(5, e.recorded_at)
        .bind(6, now)
        .run();
  }
  // Keeps only rows whose id is above MAX(id) minus keep_at_most; e.g. keep 100000 with a highest
  // id of 250000 deletes ids up to 150000. It runs in the same transaction as the inserts.
  c->prepare("DELETE FROM analytics_events WHERE id <= (SELECT MAX(id) FROM analytics_events) - ?")
      .bind(1, static_cast<std::int64_t>(keep_at_most))
      .run();
  tx.commit();
}

void SqliteTelemetryStore::set_instance(const std::string& user_id, const std::string& platform,
                                        const std::string& instance_id, std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // One row per (user, platform): a later call replaces that row's instance id and updated_at.
  c->prepare(
       "INSERT INTO analytics_instances (user_id, platform, app_instance_id, updated_at) VALUES (?, ?, ?, ?) "
       "ON CONFLICT (user_id, platform) DO UPDATE SET app_instance_id = excluded.app_instance_id, "
       "updated_at = excluded.updated_at")
      .bind(1, user_id)
      .bind(2, platform)
      .bind(3, instance_id)
      .bind(4, now)
      .run();
  tx.commit();
}

std::string SqliteTelemetryStore::claim_attribution(const std::string& user_id, const std::string& summary,
                                                    const std::optional<std::string>& fingerprint,
                                                    std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  {
    auto s = c->prepare("SELECT summary FROM attribution_claims WHERE user_id = ?");
    s.bind(1, user_id);
    // A user who already claimed gets the stored summary back; this returns before commit, so
    // nothing is written and the new summary and fingerprint are discarded.
    if (s.step()) return s.text(0);
  }
  c->prepare("INSERT INTO attribution_claims (user_id, summary, fingerprint, claimed_at) VALUES (?, ?, ?, ?)")
      .bind(1, user_id)
      .bind(2, summary)
      .bind(3, fingerprint)
      .bind(4, now)
      .run();
  tx.commit();
  // The summary passed in is what was just stored.
  return summary;
}

}  // namespace vexa::server::telemetry
