/*
 * Keeps a user's conversations, their messages and per-message feedback in SQLite, and every
 * method checks or filters by the calling user's id. Each method acquires its own connection from
 * the database, and writes run inside a transaction that is committed at the end, so a method that
 * returns early leaves its transaction uncommitted. save_exchange writes a question and its answer
 * together at the next two positions of a conversation. The answer row carries the idempotency key
 * that save_exchange and find_answer later use to find a finished answer.
 */
#include "assistant/store/sqlite_conversation_store.hpp"

#include "util/crypto.hpp"

namespace vexa::server::assistant {
namespace {

// URL-safe ids: they travel in paths unescaped.
std::string new_id() { return util::random_token(16); }

// Reads the nine message columns starting at column `first`, in this order: id, role, content,
// chart_data, tool_steps, sources, metadata, suggestions, created_at. Every SELECT that feeds it
// must keep that order, and answer_by_key passes 1 because its column 0 is the conversation id.
StoredMessage read_message(const storage::Statement& s, int first = 0) {
  StoredMessage m;
  m.id = s.text(first);
  m.role = s.text(first + 1);
  m.content = s.text(first + 2);
  m.chart_data = s.optional_text(first + 3);
  m.tool_steps = s.optional_text(first + 4);
  m.sources = s.optional_text(first + 5);
  m.metadata = s.optional_text(first + 6);
  m.suggestions = s.optional_text(first + 7);
  m.created_at = s.int64(first + 8);
  return m;
}

// Writes one message row at the given position. user_id is stored on each row, and answer_by_key
// and set_feedback filter on it directly. save_exchange passes a key only for the answer, so the
// question row gets none.
void insert_message(storage::Connection& c, const std::string& user_id, const std::string& conversation_id,
                    std::int64_t position, const StoredMessage& m,
                    const std::optional<std::string>& idempotency_key) {
  c.prepare(
       "INSERT INTO messages (id, conversation_id, user_id, position, role, content, chart_data, tool_steps, "
       "sources, metadata, suggestions, idempotency_key, created_at) "
       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind(1, m.id)
      .bind(2, conversation_id)
      .bind(3, user_id)
      .bind(4, position)
      .bind(5, m.role)
      .bind(6, m.content)
      .bind(7, m.chart_data)
      .bind(8, m.tool_steps)
      .bind(9, m.sources)
      .bind(10, m.metadata)
      .bind(11, m.suggestions)
      .bind(12, idempotency_key)
      .bind(13, m.created_at)
      .run();
}

// Finds the answer saved under this user's idempotency key, so the same key sent by another user
// does not match. It returns the answer with its conversation id, or nothing when no answer was
// saved under the key.
std::optional<StoredAnswer> answer_by_key(storage::Connection& c, const std::string& user_id,
                                          const std::string& key) {
  auto s = c.prepare(
      "SELECT conversation_id, id, role, content, chart_data, tool_steps, sources, metadata, suggestions, "
      "created_at FROM messages WHERE user_id = ? AND idempotency_key = ?");
  s.bind(1, user_id).bind(2, key);
  if (!s.step()) return std::nullopt;
  return StoredAnswer{s.text(0), read_message(s, 1)};
}

}  // namespace

ConversationSummary SqliteConversationStore::create(const std::string& user_id, const std::string& title,
                                                    const std::string& mode, std::int64_t now) {
  // A new conversation has no last message, and its created and updated times are equal.
  ConversationSummary summary{new_id(), title, mode, std::nullopt, now, now};
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  c->prepare(
       "INSERT INTO conversations (id, user_id, title, mode, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)")
      .bind(1, summary.id)
      .bind(2, user_id)
      .bind(3, title)
      .bind(4, mode)
      .bind(5, now)
      .bind(6, now)
      .run();
  tx.commit();
  return summary;
}

ConversationPage SqliteConversationStore::list(const std::string& user_id, std::int64_t offset,
                                               std::int64_t limit) {
  ConversationPage page;
  auto c = db_.acquire();
  {
    // The total counts all of the user's conversations, whatever the offset and limit are.
    auto s = c->prepare("SELECT COUNT(*) FROM conversations WHERE user_id = ?");
    s.bind(1, user_id);
    s.step();
    page.total = s.int64(0);
  }
  // Orders by newest activity, and ties on updated_at fall back to id so that pages at different
  // offsets keep one order. The subquery gives the content of the highest-positioned message, or
  // NULL for an empty conversation, which is read as an empty optional. Example: offset 20 with
  // limit 10 returns the 21st to the 30th conversation.
  auto s = c->prepare(
      "SELECT c.id, c.title, c.mode, c.created_at, c.updated_at, "
      "(SELECT m.content FROM messages m WHERE m.conversation_id = c.id ORDER BY m.position DESC LIMIT 1) "
      "FROM conversations c WHERE c.user_id = ? ORDER BY c.updated_at DESC, c.id LIMIT ? OFFSET ?");
  s.bind(1, user_id).bind(2, limit).bind(3, offset);
  while (s.step()) {
    page.items.push_back(
        ConversationSummary{s.text(0), s.text(1), s.text(2), s.optional_text(5), s.int64(3), s.int64(4)});
  }
  return page;
}

std::optional<Conversation> SqliteConversationStore::get(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  Conversation conversation;
  {
    auto s = c->prepare(
        "SELECT id, title, mode, created_at, updated_at FROM conversations WHERE id = ? AND user_id = ?");
    s.bind(1, id).bind(2, user_id);
    // An unknown id and an id owned by another user both give nothing.
    if (!s.step()) return std::nullopt;
    conversation.summary = {s.text(0), s.text(1), s.text(2), std::nullopt, s.int64(3), s.int64(4)};
  }
  // Messages come back in position order, so each question comes before its answer.
  auto s = c->prepare(
      "SELECT id, role, content, chart_data, tool_steps, sources, metadata, suggestions, created_at "
      "FROM messages WHERE conversation_id = ? ORDER BY position");
  s.bind(1, id);
  while (s.step()) conversation.messages.push_back(read_message(s));
  // Unlike list, last_message is taken here from the messages already loaded.
  if (!conversation.messages.empty()) conversation.summary.last_message = conversation.messages.back().content;
  return conversation;
}

bool SqliteConversationStore::exists(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  auto s = c->prepare("SELECT 1 FROM conversations WHERE id = ? AND user_id = ?");
  s.bind(1, id).bind(2, user_id);
  return s.step();
}

bool SqliteConversationStore::remove(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // n is the number of deleted rows. It is 0 when the id is unknown or belongs to another user,
  // and the caller then gets false.
  int n = c->prepare("DELETE FROM conversations WHERE id = ? AND user_id = ?").bind(1, id).bind(2, user_id).run();
  tx.commit();
  return n > 0;
}

std::optional<SavedExchange> SqliteConversationStore::save_exchange(const std::string& user_id,
                                                                    ExchangeRecord record, std::int64_t now) {
  auto c = db_.acquire();
  // The key check, the position read, the conversation write and both inserts share this one
  // transaction, which is committed only after the second insert.
  storage::Transaction tx(*c);
  // A second request with the same key that raced this one: the first answer stands.
  if (record.idempotency_key) {
    if (auto earlier = answer_by_key(*c, user_id, *record.idempotency_key)) {
      // The question id is left empty here because the earlier question is not looked up.
      return SavedExchange{earlier->conversation_id, "", earlier->message.id};
    }
  }
  std::string conversation_id;
  std::int64_t position = 0;
  if (record.conversation_id) {
    // Reads the highest position used so far, or 0 when the conversation has no messages, and the
    // current title. No row means the conversation is missing or not the user's, and then nothing
    // is written.
    auto s = c->prepare(
        "SELECT (SELECT COALESCE(MAX(position), 0) FROM messages WHERE conversation_id = c.id), c.title "
        "FROM conversations c WHERE c.id = ? AND c.user_id = ?");
    s.bind(1, *record.conversation_id).bind(2, user_id);
    if (!s.step()) return std::nullopt;
    position = s.int64(0);
    conversation_id = *record.conversation_id;
    // The record's title replaces the stored one only when the stored title is empty; otherwise
    // only updated_at moves.
    bool untitled = s.text(1).empty();
    c->prepare("UPDATE conversations SET updated_at = ?, title = CASE WHEN ? THEN ? ELSE title END WHERE id = ?")
        .bind(1, now)
        .bind(2, untitled ? 1 : 0)
        .bind(3, record.title)
        .bind(4, conversation_id)
        .run();
  } else {
    // Without a conversation id, a new conversation is created with the record's title and mode.
    conversation_id = new_id();
    c->prepare(
         "INSERT INTO conversations (id, user_id, title, mode, created_at, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, conversation_id)
        .bind(2, user_id)
        .bind(3, record.title)
        .bind(4, record.mode)
        .bind(5, now)
        .bind(6, now)
        .run();
  }
  // Ids left empty and times left at zero by the caller are filled in here, and the roles are
  // always forced, whatever the caller set.
  if (record.question.id.empty()) record.question.id = new_id();
  if (record.answer.id.empty()) record.answer.id = new_id();
  record.question.role = role_user;
  record.answer.role = role_assistant;
  if (record.question.created_at == 0) record.question.created_at = now;
  if (record.answer.created_at == 0) record.answer.created_at = now;
  // Example: in a conversation whose last message is at position 4, the question goes to 5 and the
  // answer to 6. In a new conversation they go to 1 and 2.
  insert_message(*c, user_id, conversation_id, position + 1, record.question, std::nullopt);
  insert_message(*c, user_id, conversation_id, position + 2, record.answer, record.idempotency_key);
  tx.commit();
  return SavedExchange{conversation_id, record.question.id, record.answer.id};
}

// Runs outside any transaction; save_exchange repeats the same lookup inside its own.
std::optional<StoredAnswer> SqliteConversationStore::find_answer(const std::string& user_id,
                                                                 const std::string& key) {
  auto c = db_.acquire();
  return answer_by_key(*c, user_id, key);
}

bool SqliteConversationStore::set_feedback(const std::string& user_id, const Feedback& feedback,
                                           std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  {
    // The message must belong to both the named conversation and the user; otherwise nothing is
    // written and false is returned.
    auto s = c->prepare("SELECT 1 FROM messages WHERE id = ? AND conversation_id = ? AND user_id = ?");
    s.bind(1, feedback.message_id).bind(2, feedback.conversation_id).bind(3, user_id);
    if (!s.step()) return false;
  }
  // There is one row per message and user, so a second rating of the same message replaces the
  // first and moves updated_at.
  c->prepare(
       "INSERT INTO message_feedback (message_id, user_id, conversation_id, rating, category, comment, "
       "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (message_id, user_id) DO UPDATE SET "
       "rating = excluded.rating, category = excluded.category, comment = excluded.comment, "
       "updated_at = excluded.updated_at")
      .bind(1, feedback.message_id)
      .bind(2, user_id)
      .bind(3, feedback.conversation_id)
      .bind(4, feedback.rating)
      .bind(5, feedback.category)
      .bind(6, feedback.comment)
      .bind(7, now)
      .run();
  tx.commit();
  return true;
}

std::optional<std::vector<Feedback>> SqliteConversationStore::feedback(const std::string& user_id,
                                                                       const std::string& conversation_id) {
  auto c = db_.acquire();
  {
    auto s = c->prepare("SELECT 1 FROM conversations WHERE id = ? AND user_id = ?");
    s.bind(1, conversation_id).bind(2, user_id);
    // Nothing is returned for a conversation the user does not own. An owned conversation without
    // feedback gives an empty list, so callers can tell the two cases apart.
    if (!s.step()) return std::nullopt;
  }
  std::vector<Feedback> out;
  // Oldest update first, with the message id breaking ties.
  auto s = c->prepare(
      "SELECT message_id, rating, category, comment FROM message_feedback "
      "WHERE conversation_id = ? AND user_id = ? ORDER BY updated_at, message_id");
  s.bind(1, conversation_id).bind(2, user_id);
  while (s.step())
    out.push_back(Feedback{conversation_id, s.text(0), s.text(1), s.optional_text(2), s.optional_text(3)});
  return out;
}

}  // namespace vexa::server::assistant
