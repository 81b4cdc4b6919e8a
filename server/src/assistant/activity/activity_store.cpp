/*
 * Stores each user's assistant activity log in the activity_items table, and every statement
 * filters on user_id. upsert folds repeated reports of the same tool call into one row. page and
 * trim share the same newest-first order, occurred_at then id, both descending, so cursors and
 * trimming agree on what "older" means. The seen flags set by mark_seen are what unseen_count
 * counts.
 */
#include "assistant/activity/activity_store.hpp"

namespace vexa::server::assistant::activity {
namespace {

// read_item reads these columns by position, so their order here fixes the indexes it uses.
#define ITEM_COLUMNS                                                                               \
  "id, tool_call_id, source, kind, category, ticker, verb, icon, status, detail, output_preview, " \
  "occurred_at, seen"

ActivityItem read_item(const storage::Statement& s) {
  ActivityItem item;
  item.id = s.text(0);
  item.entry.tool_call_id = s.optional_text(1);
  item.entry.source = s.text(2);
  item.entry.kind = s.text(3);
  item.entry.category = s.text(4);
  item.entry.ticker = s.optional_text(5);
  item.entry.verb = s.text(6);
  item.entry.icon = s.text(7);
  item.entry.status = s.text(8);
  // Detail is stored as JSON text. Text that does not parse to an object is left unset rather than
  // failing the read.
  if (auto detail = s.optional_text(9)) {
    auto parsed = nlohmann::json::parse(*detail, nullptr, false);
    if (parsed.is_object()) item.entry.detail = std::move(parsed);
  }
  item.entry.output_preview = s.optional_text(10);
  item.occurred_at = s.int64(11);
  // seen is stored as an integer; any non-zero value reads as true.
  item.seen = s.int64(12) != 0;
  return item;
}

}  // namespace

std::string SqliteActivityStore::upsert(const std::string& user_id, const ActivityEntry& e, std::int64_t now,
                                        const std::string& new_id) {
  std::optional<std::string> detail;
  // The replace handler substitutes invalid UTF-8 instead of letting dump throw.
  if (e.detail) detail = e.detail->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  auto c = db_.acquire();
  // The transaction spans the insert and the follow-up select, so the id returned is the one for
  // the row just written.
  storage::Transaction tx(*c);
  // Rows without a tool call id never conflict, because SQL unique keys treat NULLs as distinct,
  // so each such entry adds a row. On a conflict, COALESCE keeps the stored ticker, detail and
  // preview when the new report omits them. occurred_at and seen are absent from the update, so
  // the first time and the seen flag survive.
  c->prepare(
       "INSERT INTO activity_items (id, user_id, tool_call_id, source, kind, category, ticker, verb, icon, "
       "status, "
       "detail, output_preview, occurred_at, seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) "
       "ON CONFLICT (user_id, tool_call_id) DO UPDATE SET source = excluded.source, kind = excluded.kind, "
       "category = excluded.category, ticker = COALESCE(excluded.ticker, activity_items.ticker), "
       "verb = excluded.verb, icon = excluded.icon, status = excluded.status, "
       "detail = COALESCE(excluded.detail, activity_items.detail), "
       "output_preview = COALESCE(excluded.output_preview, activity_items.output_preview)")
      .bind(1, new_id)
      .bind(2, user_id)
      .bind(3, e.tool_call_id)
      .bind(4, e.source)
      .bind(5, e.kind)
      .bind(6, e.category)
      .bind(7, e.ticker)
      .bind(8, e.verb)
      .bind(9, e.icon)
      .bind(10, e.status)
      .bind(11, detail)
      .bind(12, e.output_preview)
      .bind(13, now)
      .run();
  std::string id = new_id;
  // After an update, new_id was not used, so the existing row's id is looked up. Without a tool
  // call id the conflict clause cannot fire, and new_id stands.
  if (e.tool_call_id) {
    auto s = c->prepare("SELECT id FROM activity_items WHERE user_id = ? AND tool_call_id = ?");
    s.bind(1, user_id).bind(2, *e.tool_call_id);
    if (s.step()) id = s.text(0);
  }
  tx.commit();
  return id;
}

std::vector<ActivityItem> SqliteActivityStore::page(const std::string& user_id,
                                                    const std::optional<Cursor>& before, int limit) {
  auto c = db_.acquire();
  std::vector<ActivityItem> items;
  // This is keyset paging: rows strictly after the cursor in page order, with id breaking ties on
  // equal times. A cursor of (1000, "b") returns (1000, "a") and anything earlier than 1000, but
  // not (1000, "c").
  if (before) {
    auto s = c->prepare(
        "SELECT " ITEM_COLUMNS
        " FROM activity_items WHERE user_id = ? AND (occurred_at < ? OR (occurred_at = ? AND id < ?)) "
        "ORDER BY occurred_at DESC, id DESC LIMIT ?");
    s.bind(1, user_id)
        .bind(2, before->occurred_at)
        .bind(3, before->occurred_at)
        .bind(4, before->id)
        .bind(5, limit);
    while (s.step()) items.push_back(read_item(s));
  } else {
    auto s = c->prepare("SELECT " ITEM_COLUMNS
                        " FROM activity_items WHERE user_id = ? ORDER BY occurred_at DESC, id DESC LIMIT ?");
    s.bind(1, user_id).bind(2, limit);
    while (s.step()) items.push_back(read_item(s));
  }
  return items;
}

std::optional<ActivityItem> SqliteActivityStore::find(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  auto s = c->prepare("SELECT " ITEM_COLUMNS " FROM activity_items WHERE user_id = ? AND id = ?");
  s.bind(1, user_id).bind(2, id);
  if (!s.step()) return std::nullopt;
  return read_item(s);
}

bool SqliteActivityStore::mark_seen(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // The existence check lets callers tell an unknown id (false) from an item that was already seen
  // (true, and the update just repeats).
  auto s = c->prepare("SELECT 1 FROM activity_items WHERE user_id = ? AND id = ?");
  s.bind(1, user_id).bind(2, id);
  if (!s.step()) return false;
  c->prepare("UPDATE activity_items SET seen = 1 WHERE user_id = ? AND id = ?")
      .bind(1, user_id)
      .bind(2, id)
      .run();
  tx.commit();
  return true;
}

std::int64_t SqliteActivityStore::unseen_count(const std::string& user_id) {
  auto c = db_.acquire();
  auto s = c->prepare("SELECT COUNT(*) FROM activity_items WHERE user_id = ? AND seen = 0");
  s.bind(1, user_id);
  // COUNT(*) always yields one row, so the step result is not checked.
  s.step();
  return s.int64(0);
}

void SqliteActivityStore::trim(const std::string& user_id, int keep) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Keeps the newest `keep` items in page order. In SQLite, LIMIT 0 deletes the whole log, and a
  // negative LIMIT means no limit, so nothing is deleted.
  c->prepare(
       "DELETE FROM activity_items WHERE user_id = ? AND id NOT IN (SELECT id FROM activity_items WHERE "
       "user_id = ? "
       "ORDER BY occurred_at DESC, id DESC LIMIT ?)")
      .bind(1, user_id)
      .bind(2, user_id)
      .bind(3, keep)
      .run();
  tx.commit();
}

}  // namespace vexa::server::assistant::activity
