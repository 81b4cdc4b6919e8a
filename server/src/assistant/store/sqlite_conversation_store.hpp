/*
 * Implements the conversation store over a SQLite database held by reference; each call acquires
 * its own connection from that database.
 */
#pragma once

#include "assistant/store/conversation_store.hpp"
#include "storage/sqlite.hpp"

namespace vexa::server::assistant {

class SqliteConversationStore final : public ConversationStore {
 public:
  explicit SqliteConversationStore(storage::Database& db) : db_(db) {}

  ConversationSummary create(const std::string& user_id, const std::string& title, const std::string& mode,
                             std::int64_t now) override;
  ConversationPage list(const std::string& user_id, std::int64_t offset, std::int64_t limit) override;
  std::optional<Conversation> get(const std::string& user_id, const std::string& id) override;
  bool exists(const std::string& user_id, const std::string& id) override;
  bool remove(const std::string& user_id, const std::string& id) override;
  std::optional<SavedExchange> save_exchange(const std::string& user_id, ExchangeRecord record,
                                             std::int64_t now) override;
  std::optional<StoredAnswer> find_answer(const std::string& user_id, const std::string& key) override;
  bool set_feedback(const std::string& user_id, const Feedback& feedback, std::int64_t now) override;
  std::optional<std::vector<Feedback>> feedback(const std::string& user_id,
                                                const std::string& conversation_id) override;

 private:
  // Held by reference, so the database must outlive this store; every method acquires a connection
  // from it for the length of one call.
  storage::Database& db_;
};

}  // namespace vexa::server::assistant
