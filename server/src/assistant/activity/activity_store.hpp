#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assistant/context.hpp"
#include "storage/sqlite.hpp"

namespace vexa::server::assistant::activity {

struct ActivityItem {
  std::string id;
  ActivityEntry entry;
  std::int64_t occurred_at = 0;  // milliseconds since the epoch
  bool seen = false;
};

// Position in the newest-first order: items strictly older than this one.
struct Cursor {
  std::int64_t occurred_at = 0;
  std::string id;
};

// Where each user's activity log lives.
class ActivityStore {
 public:
  virtual ~ActivityStore() = default;
  // Adds the item, or, when the user already has one for the entry's tool call, updates that item in
  // place keeping its time and seen flag. Returns the item's id (`new_id` when it was added).
  virtual std::string upsert(const std::string& user_id, const ActivityEntry& entry, std::int64_t now,
                             const std::string& new_id) = 0;
  // Newest first: by time, then by id, both descending.
  virtual std::vector<ActivityItem> page(const std::string& user_id, const std::optional<Cursor>& before,
                                         int limit) = 0;
  virtual std::optional<ActivityItem> find(const std::string& user_id, const std::string& id) = 0;
  virtual bool mark_seen(const std::string& user_id, const std::string& id) = 0;
  virtual std::int64_t unseen_count(const std::string& user_id) = 0;
  // Drops the user's oldest items beyond `keep`.
  virtual void trim(const std::string& user_id, int keep) = 0;
};

class SqliteActivityStore final : public ActivityStore {
 public:
  explicit SqliteActivityStore(storage::Database& db) : db_(db) {}
  std::string upsert(const std::string& user_id, const ActivityEntry& entry, std::int64_t now,
                     const std::string& new_id) override;
  std::vector<ActivityItem> page(const std::string& user_id, const std::optional<Cursor>& before,
                                 int limit) override;
  std::optional<ActivityItem> find(const std::string& user_id, const std::string& id) override;
  bool mark_seen(const std::string& user_id, const std::string& id) override;
  std::int64_t unseen_count(const std::string& user_id) override;
  void trim(const std::string& user_id, int keep) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::assistant::activity
