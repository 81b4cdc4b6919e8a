#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "storage/sqlite.hpp"

namespace vexa::server::notes {

struct Note {
  std::string id;
  std::string symbol;  // upper case
  std::string content;
  bool pinned = false;
  std::int64_t created_at = 0;  // milliseconds since the epoch
  std::int64_t updated_at = 0;
};

// A place in the list order (pinned first, then newest, then by id): the notes after it.
struct Position {
  bool pinned = false;
  std::int64_t created_at = 0;
  std::string id;
};

// What a change to a note sets; an absent field keeps its value.
struct NoteChange {
  std::optional<std::string> content;
  std::optional<bool> pinned;
};

enum class Refusal { too_many_notes };

// Where each user's asset notes live. Lists run pinned notes first, then newest first, ties by id, so a
// page boundary is a fixed place in the order. Every change is one statement or one transaction.
class NoteStore {
 public:
  virtual ~NoteStore() = default;

  // Up to `limit` of the user's notes after `after` (from the start without it), of one symbol when given.
  virtual std::vector<Note> page(const std::string& user_id, const std::optional<std::string>& symbol,
                                 const std::optional<Position>& after, int limit) = 0;
  // Stores `note` unless the user already keeps `limit` notes.
  virtual std::optional<Refusal> create(const std::string& user_id, const Note& note, int limit) = 0;
  // The changed note, or nothing when the user has no note with this id.
  virtual std::optional<Note> change(const std::string& user_id, const std::string& id,
                                     const NoteChange& change, std::int64_t now) = 0;
  // Flips the pin in one statement, so two flips at once leave it as it was.
  virtual std::optional<Note> flip_pin(const std::string& user_id, const std::string& id,
                                       std::int64_t now) = 0;
  virtual bool remove(const std::string& user_id, const std::string& id) = 0;
};

class SqliteNoteStore final : public NoteStore {
 public:
  explicit SqliteNoteStore(storage::Database& db) : db_(db) {}
  std::vector<Note> page(const std::string& user_id, const std::optional<std::string>& symbol,
                         const std::optional<Position>& after, int limit) override;
  std::optional<Refusal> create(const std::string& user_id, const Note& note, int limit) override;
  std::optional<Note> change(const std::string& user_id, const std::string& id, const NoteChange& change,
                             std::int64_t now) override;
  std::optional<Note> flip_pin(const std::string& user_id, const std::string& id, std::int64_t now) override;
  bool remove(const std::string& user_id, const std::string& id) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::notes
