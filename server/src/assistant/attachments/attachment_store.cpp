/*
 * Keeps attachment records in SQLite. Each method takes its own connection from the database, and
 * the writes run inside a transaction. Lookups by user filter on both user_id and expires_at >
 * now, so an expired row is hidden from them before any sweep deletes it. content_text is written
 * only by finish, never by insert.
 */
#include "assistant/attachments/attachment_store.hpp"

namespace vexa::server::assistant::attachments {

namespace {

// The column order must match the indexes 0–10 in read_record.
constexpr const char* record_columns =
    "id, user_id, conversation_id, filename, mime_type, size_bytes, status, page_count, error_code, "
    "created_at, "
    "expires_at";

AttachmentRecord read_record(const storage::Statement& s) {
  AttachmentRecord r;
  r.id = s.text(0);
  r.user_id = s.text(1);
  r.conversation_id = s.optional_text(2);
  r.filename = s.text(3);
  r.mime_type = s.text(4);
  r.size_bytes = s.int64(5);
  r.status = s.text(6);
  // page_count is stored as int64 and narrowed to int here.
  if (auto pages = s.optional_int64(7)) r.page_count = static_cast<int>(*pages);
  r.error_code = s.optional_text(8);
  r.created_at = s.int64(9);
  r.expires_at = s.int64(10);
  return r;
}

}  // namespace

// Writes every record column except content_text, which stays empty until finish fills it.
void SqliteAttachmentStore::insert(const AttachmentRecord& r) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  c->prepare(
       "INSERT INTO attachments (id, user_id, conversation_id, filename, mime_type, size_bytes, status, "
       "page_count, "
       "error_code, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind(1, r.id)
      .bind(2, r.user_id)
      .bind(3, r.conversation_id)
      .bind(4, r.filename)
      .bind(5, r.mime_type)
      .bind(6, r.size_bytes)
      .bind(7, r.status)
      .bind(8, r.page_count)
      .bind(9, r.error_code)
      .bind(10, r.created_at)
      .bind(11, r.expires_at)
      .run();
  tx.commit();
}

std::optional<AttachmentRecord> SqliteAttachmentStore::find(const std::string& user_id, const std::string& id,
                                                            std::int64_t now) {
  auto c = db_.acquire();
  // Static, so the statement text is built once per process.
  static const std::string sql = std::string("SELECT ") + record_columns +
                                 " FROM attachments WHERE id = ? AND user_id = ? AND expires_at > ?";
  auto s = c->prepare(sql);
  s.bind(1, id).bind(2, user_id).bind(3, now);
  // No row means the id is unknown, belongs to another user, or expired at or before now.
  if (!s.step()) return std::nullopt;
  return read_record(s);
}

std::optional<std::string> SqliteAttachmentStore::text_of(const std::string& user_id, const std::string& id,
                                                          std::int64_t now) {
  auto c = db_.acquire();
  // Only READY attachments have text to give; PROCESSING and FAILED ones give nothing.
  auto s = c->prepare(
      "SELECT content_text FROM attachments WHERE id = ? AND user_id = ? AND expires_at > ? AND status = "
      "'READY'");
  s.bind(1, id).bind(2, user_id).bind(3, now);
  if (!s.step()) return std::nullopt;
  // A NULL text on a READY row becomes an empty string, so callers still get a value.
  return s.optional_text(0).value_or("");
}

std::int64_t SqliteAttachmentStore::live_count(const std::string& user_id, std::int64_t now) {
  auto c = db_.acquire();
  auto s = c->prepare("SELECT COUNT(*) FROM attachments WHERE user_id = ? AND expires_at > ?");
  s.bind(1, user_id).bind(2, now);
  // COUNT(*) always yields a row, so the step result is not checked. Rows of every status count,
  // FAILED ones included, as long as they are not expired.
  s.step();
  return s.int64(0);
}

bool SqliteAttachmentStore::remove(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // No expiry check here, so a user can still delete an expired record that no sweep has removed
  // yet.
  int n =
      c->prepare("DELETE FROM attachments WHERE id = ? AND user_id = ?").bind(1, id).bind(2, user_id).run();
  tx.commit();
  return n > 0;
}

void SqliteAttachmentStore::finish(const std::string& id, const std::string& status,
                                   std::optional<int> page_count,
                                   const std::optional<std::string>& error_code,
                                   const std::optional<std::string>& text) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // The status guard makes this a no-op when the record was deleted or already finished, and also
  // when no row matches the id.
  c->prepare(
       "UPDATE attachments SET status = ?, page_count = ?, error_code = ?, content_text = ? "
       "WHERE id = ? AND status = 'PROCESSING'")
      .bind(1, status)
      .bind(2, page_count)
      .bind(3, error_code)
      .bind(4, text)
      .bind(5, id)
      .run();
  tx.commit();
}

std::vector<std::string> SqliteAttachmentStore::processing_ids() {
  auto c = db_.acquire();
  // Oldest first, so the work requeued at startup keeps upload order.
  auto s = c->prepare("SELECT id FROM attachments WHERE status = 'PROCESSING' ORDER BY created_at");
  std::vector<std::string> ids;
  while (s.step()) ids.push_back(s.text(0));
  return ids;
}

std::vector<std::string> SqliteAttachmentStore::remove_expired(std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  std::vector<std::string> ids;
  {
    auto s = c->prepare("SELECT id FROM attachments WHERE expires_at <= ?");
    s.bind(1, now);
    while (s.step()) ids.push_back(s.text(0));
  }
  // The select and the delete share one cutoff and one transaction.
  c->prepare("DELETE FROM attachments WHERE expires_at <= ?").bind(1, now).run();
  tx.commit();
  return ids;
}

bool SqliteAttachmentStore::exists(const std::string& id) {
  auto c = db_.acquire();
  // Checks the id for any user and any expiry; sweep uses it to tell orphan files from live ones.
  auto s = c->prepare("SELECT 1 FROM attachments WHERE id = ?");
  s.bind(1, id);
  return s.step();
}

}  // namespace vexa::server::assistant::attachments
