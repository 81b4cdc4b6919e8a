/*
 * Declares the telemetry event record, the abstract TelemetryStore that the HTTP routes call, and
 * its SQLite-backed implementation. Routes build Event values and pass them, with caller and
 * device ids, to the store; the SQLite class keeps only a reference to a Database, which must
 * outlive it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/sqlite.hpp"

namespace vexa::server::telemetry {

// One analytics event as accepted from a client; the routes cap name at 100 bytes and recorded_at
// at 64.
struct Event {
  std::string name;
  std::optional<std::string> metadata;     // JSON object text
  std::optional<std::string> recorded_at;  // the client's timestamp
};

// Interface the routes depend on, so another store can be substituted for the SQLite one.
class TelemetryStore {
 public:
  virtual ~TelemetryStore() = default;
  // Stores a batch at once, then drops the oldest events beyond `keep_at_most`.
  virtual void add_events(const std::vector<Event>& events, const std::optional<std::string>& user_id,
                          const std::optional<std::string>& device_id, std::int64_t now,
                          std::size_t keep_at_most) = 0;
  // Records the latest app instance id of a user on one platform, replacing any earlier one.
  virtual void set_instance(const std::string& user_id, const std::string& platform,
                            const std::string& instance_id, std::int64_t now) = 0;
  // The user's attribution summary: the stored one when they claimed before, else `summary`, now stored.
  virtual std::string claim_attribution(const std::string& user_id, const std::string& summary,
                                        const std::optional<std::string>& fingerprint, std::int64_t now) = 0;
};

// Holds no state beyond the Database reference; each call acquires its own connection.
class SqliteTelemetryStore final : public TelemetryStore {
 public:
  explicit SqliteTelemetryStore(storage::Database& db) : db_(db) {}
  void add_events(const std::vector<Event>& events, const std::optional<std::string>& user_id,
                  const std::optional<std::string>& device_id, std::int64_t now,
                  std::size_t keep_at_most) override;
  void set_instance(const std::string& user_id, const std::string& platform, const std::string& instance_id,
                    std::int64_t now) override;
  std::string claim_attribution(const std::string& user_id, const std::string& summary,
                                const std::optional<std::string>& fingerprint, std::int64_t now) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::telemetry
