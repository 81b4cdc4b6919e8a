/*
 * Stores each user's asset notes in the asset_notes table, with every query scoped by user id.
 * Listing pages by keyset: the caller passes the last note's position and gets the following rows
 * in the fixed order. Creation counts and inserts in one transaction, and edits read, change and
 * write inside one. Pin flips update in one statement and reread; removal is a single delete.
 */
#include "notes/note_store.hpp"

namespace vexa::server::notes {
namespace {

constexpr std::string_view columns = "id, symbol, content, pinned, created_at, updated_at";

Note read_note(const storage::Statement& s) {
  // Column positions follow the columns list, and a nonzero pinned column reads as true.
  return Note{s.text(0), s.text(1), s.text(2), s.int64(3) != 0, s.int64(4), s.int64(5)};
}

std::optional<Note> find(storage::Connection& c, const std::string& user_id, const std::string& id) {
  auto s = c.prepare("SELECT " + std::string(columns) + " FROM asset_notes WHERE user_id = ? AND id = ?");
  s.bind(1, user_id).bind(2, id);
  if (!s.step()) return std::nullopt;
  return read_note(s);
}

}  // namespace

std::vector<Note> SqliteNoteStore::page(const std::string& user_id, const std::optional<std::string>& symbol,
                                        const std::optional<Position>& after, int limit) {
  std::string sql = "SELECT " + std::string(columns) + " FROM asset_notes WHERE user_id = ?";
  if (symbol) sql += " AND symbol = ?";
  // Everything after the position in the order pinned DESC, created_at DESC, id DESC.
  if (after)
    sql +=
        " AND (pinned < ? OR (pinned = ? AND (created_at < ? OR (created_at = ? AND id < ?))))";
  sql += " ORDER BY pinned DESC, created_at DESC, id DESC LIMIT ?";
  auto c = db_.acquire();
  auto s = c->prepare(sql);
  // Placeholders are numbered in the order the clauses were appended, so the binds below follow
  // that order, with limit last.
  int i = 1;
  s.bind(i++, user_id);
  if (symbol) s.bind(i++, *symbol);
  if (after) {
    int pinned = after->pinned ? 1 : 0;
    // pinned and created_at are bound twice because the condition compares each of them for both
    // less-than and equality.
    s.bind(i, pinned).bind(i + 1, pinned).bind(i + 2, after->created_at).bind(i + 3, after->created_at);
    s.bind(i + 4, after->id);
    i += 5;
  }
  s.bind(i, limit);
  std::vector<Note> out;
  while (s.step()) out.push_back(read_note(s));
  return out;
}

std::optional<Refusal> SqliteNoteStore::create(const std::string& user_id, const Note& note, int limit) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  {
    // Counts all of the user's notes, of every symbol, inside the same transaction as the insert.
    auto s = c->prepare("SELECT COUNT(*) FROM asset_notes WHERE user_id = ?");
    s.bind(1, user_id);
    s.step();
    // Returns before the insert and the commit, so nothing is stored.
    if (s.int64(0) >= limit) return Refusal::too_many_notes;
  }
  c->prepare(
       "INSERT INTO asset_notes (id, user_id, symbol, content, pinned, created_at, updated_at) "
       "VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind(1, note.id)
      .bind(2, user_id)
      .bind(3, note.symbol)
      .bind(4, note.content)
      .bind(5, note.pinned ? 1 : 0)
      .bind(6, note.created_at)
      .bind(7, note.updated_at)
      .run();
  tx.commit();
  return std::nullopt;
}

std::optional<Note> SqliteNoteStore::change(const std::string& user_id, const std::string& id,
                                            const NoteChange& change, std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  auto note = find(*c, user_id, id);
  if (!note) return std::nullopt;
  // Absent fields keep their stored values, and updated_at is set to now even when nothing else
  // changes.
  if (change.content) note->content = *change.content;
  if (change.pinned) note->pinned = *change.pinned;
  note->updated_at = now;
  c->prepare("UPDATE asset_notes SET content = ?, pinned = ?, updated_at = ? WHERE user_id = ? AND id = ?")
      .bind(1, note->content)
      .bind(2, note->pinned ? 1 : 0)
      .bind(3, now)
      .bind(4, user_id)
      .bind(5, id)
      .run();
  tx.commit();
  return note;
}

std::optional<Note> SqliteNoteStore::flip_pin(const std::string& user_id, const std::string& id,
                                              std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // 1 - pinned toggles between 0 and 1. run's result counts the changed rows, which is 0 when the
  // user has no note with this id.
  int changed = c->prepare(
                     "UPDATE asset_notes SET pinned = 1 - pinned, updated_at = ? WHERE user_id = ? AND id = ?")
                    .bind(1, now)
                    .bind(2, user_id)
                    .bind(3, id)
                    .run();
  if (changed == 0) return std::nullopt;
  // Read back within the same transaction to return the note with its new pin and timestamp.
  auto note = find(*c, user_id, id);
  tx.commit();
  return note;
}

bool SqliteNoteStore::remove(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  // True only when a row with this user and id was deleted.
  return c->prepare("DELETE FROM asset_notes WHERE user_id = ? AND id = ?").bind(1, user_id).bind(2, id).run() >
         0;
}

}  // namespace vexa::server::notes
