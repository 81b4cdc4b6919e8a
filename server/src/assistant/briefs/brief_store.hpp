#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "storage/sqlite.hpp"

namespace vexa::server::assistant::briefs {

struct BriefConfig {
  std::string time = "07:00";           // "HH:MM" in `timezone`
  std::optional<std::string> timezone;  // IANA name; UTC until the user names one
  std::vector<std::string> types;       // among morning, premarket, postclose, weekly
  std::string locale = "en";
  std::vector<std::string> channels;
};

// The exception-escape check follows the json member's noexcept default constructor into a throw that the
// library guards as unreachable (and exempts itself); nothing here can throw.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Brief {
  std::string id;
  std::string type;
  std::optional<std::string> local_date;  // the day a scheduled brief was for
  nlohmann::json content;                 // title, summary, bullets, whatToWatch, body
  std::int64_t generated_at = 0;
};

// Where briefing settings and written briefs live, per user.
class BriefStore {
 public:
  virtual ~BriefStore() = default;
  virtual std::optional<BriefConfig> config(const std::string& user_id) = 0;
  virtual void save_config(const std::string& user_id, const BriefConfig& config, std::int64_t now) = 0;
  // Every user with at least one kind of brief switched on.
  virtual std::vector<std::pair<std::string, BriefConfig>> scheduled_users() = 0;
  // Stores the brief and keeps the user's newest `keep`. False when a scheduled brief of that kind for that
  // day exists already (two ticks, or two servers, raced).
  virtual bool add(const std::string& user_id, const Brief& brief, int keep) = 0;
  virtual std::optional<Brief> latest(const std::string& user_id) = 0;
  // When the user's newest brief of this kind was written, if ever.
  virtual std::optional<std::int64_t> last_generated(const std::string& user_id, const std::string& type) = 0;
};

class SqliteBriefStore final : public BriefStore {
 public:
  explicit SqliteBriefStore(storage::Database& db) : db_(db) {}
  std::optional<BriefConfig> config(const std::string& user_id) override;
  void save_config(const std::string& user_id, const BriefConfig& config, std::int64_t now) override;
  std::vector<std::pair<std::string, BriefConfig>> scheduled_users() override;
  bool add(const std::string& user_id, const Brief& brief, int keep) override;
  std::optional<Brief> latest(const std::string& user_id) override;
  std::optional<std::int64_t> last_generated(const std::string& user_id, const std::string& type) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::assistant::briefs
