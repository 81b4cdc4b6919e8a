#pragma once

#include <nlohmann/json.hpp>

#include "assistant/store/conversation_store.hpp"

// The records the chat reads: conversation summaries, conversations with their messages, feedback.
namespace vexa::server::assistant {

nlohmann::json to_json(const ConversationSummary& summary);
nlohmann::json to_json(const StoredMessage& message);
nlohmann::json to_json(const Conversation& conversation);
nlohmann::json to_json(const Feedback& feedback);

// A stored JSON text read back; `fallback` when absent or unreadable.
nlohmann::json stored_json(const std::optional<std::string>& text, nlohmann::json fallback = nullptr);

}  // namespace vexa::server::assistant
