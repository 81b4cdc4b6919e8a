#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Conversations of the assistant, their messages and the feedback on answers. Every call is scoped to one
// user: another user's ids behave exactly like ids that do not exist.
namespace vexa::server::assistant {

inline constexpr const char* role_user = "USER";
inline constexpr const char* role_assistant = "ASSISTANT";
inline constexpr const char* mode_chat = "chat";
inline constexpr const char* mode_deep_research = "deep_research";

struct ConversationSummary {
  std::string id;
  std::string title;
  std::string mode;
  std::optional<std::string> last_message;  // content of the newest message
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

// JSON texts are stored as they were produced; absent parts are empty.
struct StoredMessage {
  std::string id;
  std::string role;
  std::string content;
  std::optional<std::string> chart_data;
  std::optional<std::string> tool_steps;
  std::optional<std::string> sources;
  std::optional<std::string> metadata;
  std::optional<std::string> suggestions;
  std::int64_t created_at = 0;
};

struct Conversation {
  ConversationSummary summary;
  std::vector<StoredMessage> messages;
};

struct ConversationPage {
  std::vector<ConversationSummary> items;
  std::int64_t total = 0;
};

// One question and its answer, written together or not at all.
struct ExchangeRecord {
  // The conversation to append to; a new one (titled after the question) when empty.
  std::optional<std::string> conversation_id;
  std::string mode = mode_chat;
  std::string title;
  StoredMessage question;  // ids are made by the store when empty
  StoredMessage answer;
  std::optional<std::string> idempotency_key;
};

struct SavedExchange {
  std::string conversation_id;
  std::string question_id;
  std::string answer_id;
};

struct StoredAnswer {
  std::string conversation_id;
  StoredMessage message;
};

struct Feedback {
  std::string conversation_id;
  std::string message_id;
  std::string rating;  // positive or negative
  std::optional<std::string> category;
  std::optional<std::string> comment;
};

class ConversationStore {
 public:
  virtual ~ConversationStore() = default;

  virtual ConversationSummary create(const std::string& user_id, const std::string& title,
                                     const std::string& mode, std::int64_t now) = 0;
  // Newest first.
  virtual ConversationPage list(const std::string& user_id, std::int64_t offset, std::int64_t limit) = 0;
  virtual std::optional<Conversation> get(const std::string& user_id, const std::string& id) = 0;
  virtual bool exists(const std::string& user_id, const std::string& id) = 0;
  // False when the user has no such conversation.
  virtual bool remove(const std::string& user_id, const std::string& id) = 0;

  // Nothing when the conversation named is not the user's (it is then left untouched).
  virtual std::optional<SavedExchange> save_exchange(const std::string& user_id, ExchangeRecord record,
                                                     std::int64_t now) = 0;
  // The stored answer of an earlier request with this idempotency key.
  virtual std::optional<StoredAnswer> find_answer(const std::string& user_id, const std::string& key) = 0;

  // False when the message is not one of that conversation of the user.
  virtual bool set_feedback(const std::string& user_id, const Feedback& feedback, std::int64_t now) = 0;
  // Nothing when the conversation is not the user's.
  virtual std::optional<std::vector<Feedback>> feedback(const std::string& user_id,
                                                        const std::string& conversation_id) = 0;
};

}  // namespace vexa::server::assistant
