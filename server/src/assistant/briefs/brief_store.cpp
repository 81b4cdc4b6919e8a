/*
 * Keeps each user's briefing settings and generated briefs in SQLite. The type and channel lists
 * are stored as one comma-joined text column each and split back on reading, so list items must
 * not contain commas. Writes run inside a transaction. add inserts a brief and trims the user's
 * older ones in the same transaction, so readers see either both steps or neither.
 */
#include "assistant/briefs/brief_store.hpp"

namespace vexa::server::assistant::briefs {
namespace {

// Joins {"morning", "weekly"} into "morning,weekly"; an empty list gives "".
std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return out;
}

// Empty pieces are dropped, so "a,,b" gives {"a", "b"} and "" gives an empty list, which
// round-trips the "" written for a list with nothing switched on.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

// Reads five columns starting at `from`, in the order time, timezone, types, locale, channels.
// Each SELECT must list them in that order; scheduled_users puts user_id first and passes 1.
BriefConfig read_config(const storage::Statement& s, int from) {
  BriefConfig c;
  c.time = s.text(from);
  c.timezone = s.optional_text(from + 1);
  c.types = split(s.text(from + 2));
  c.locale = s.text(from + 3);
  c.channels = split(s.text(from + 4));
  return c;
}

Brief read_brief(const storage::Statement& s) {
  Brief b;
  b.id = s.text(0);
  b.type = s.text(1);
  b.local_date = s.optional_text(2);
  // Parsing with exceptions off yields a discarded value on bad JSON. That value is not an object,
  // so damaged or non-object content becomes an empty object.
  b.content = nlohmann::json::parse(s.text(3), nullptr, false);
  if (!b.content.is_object()) b.content = nlohmann::json::object();
  b.generated_at = s.int64(4);
  return b;
}

}  // namespace

std::optional<BriefConfig> SqliteBriefStore::config(const std::string& user_id) {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT briefing_time, timezone, types, locale, channels FROM briefing_configs WHERE user_id = ?");
  s.bind(1, user_id);
  if (!s.step()) return std::nullopt;
  return read_config(s, 0);
}

void SqliteBriefStore::save_config(const std::string& user_id, const BriefConfig& config, std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // One row per user: a second save overwrites every column of the existing row instead of adding
  // another.
  c->prepare(
       "INSERT INTO briefing_configs (user_id, briefing_time, timezone, types, locale, channels, updated_at) "
       "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET briefing_time = "
       "excluded.briefing_time, "
       "timezone = excluded.timezone, types = excluded.types, locale = excluded.locale, "
       "channels = excluded.channels, updated_at = excluded.updated_at")
      .bind(1, user_id)
      .bind(2, config.time)
      .bind(3, config.timezone)
      .bind(4, join(config.types))
      .bind(5, config.locale)
      .bind(6, join(config.channels))
      .bind(7, now)
      .run();
  tx.commit();
}

std::vector<std::pair<std::string, BriefConfig>> SqliteBriefStore::scheduled_users() {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT user_id, briefing_time, timezone, types, locale, channels FROM briefing_configs WHERE types <> "
      "''");
  std::vector<std::pair<std::string, BriefConfig>> out;
  while (s.step()) out.emplace_back(s.text(0), read_config(s, 1));
  return out;
}

bool SqliteBriefStore::add(const std::string& user_id, const Brief& brief, int keep) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // When a brief for the same user, type and local_date exists, nothing is inserted and added
  // stays 0. SQLite treats NULLs as distinct in unique constraints, so briefs without a local_date
  // never collide.
  int added = c->prepare(
                   "INSERT INTO briefs (id, user_id, type, local_date, content, generated_at) VALUES (?, ?, "
                   "?, ?, ?, ?) "
                   "ON CONFLICT (user_id, type, local_date) DO NOTHING")
                  .bind(1, brief.id)
                  .bind(2, user_id)
                  .bind(3, brief.type)
                  .bind(4, brief.local_date)
                  .bind(5, brief.content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                  .bind(6, brief.generated_at)
                  .run();
  // Keeps the newest `keep` briefs by generated_at, with ties broken by id, even when the insert
  // was skipped. With keep 30 and 31 rows, only the oldest row goes.
  c->prepare(
       "DELETE FROM briefs WHERE user_id = ? AND id NOT IN (SELECT id FROM briefs WHERE user_id = ? "
       "ORDER BY generated_at DESC, id DESC LIMIT ?)")
      .bind(1, user_id)
      .bind(2, user_id)
      .bind(3, keep)
      .run();
  tx.commit();
  return added > 0;
}

std::optional<Brief> SqliteBriefStore::latest(const std::string& user_id) {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT id, type, local_date, content, generated_at FROM briefs WHERE user_id = ? "
      "ORDER BY generated_at DESC, id DESC LIMIT 1");
  s.bind(1, user_id);
  if (!s.step()) return std::nullopt;
  return read_brief(s);
}

std::optional<std::int64_t> SqliteBriefStore::last_generated(const std::string& user_id,
                                                             const std::string& type) {
  auto c = db_.acquire();
  auto s = c->prepare("SELECT MAX(generated_at) FROM briefs WHERE user_id = ? AND type = ?");
  s.bind(1, user_id).bind(2, type);
  // MAX over no rows still returns one row holding NULL, so a user with no brief of that type gets
  // nullopt.
  s.step();
  return s.optional_int64(0);
}

}  // namespace vexa::server::assistant::briefs
