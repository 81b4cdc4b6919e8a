#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "assistant/answerer/answer.hpp"
#include "http/json.hpp"

namespace vexa::server::assistant {

// A chat or research request as the client posts it, checked.
struct ChatRequest {
  Question question;
  std::optional<std::string> conversation_id;
  std::vector<std::string> attachment_ids;
};

// POST /chat/stream: `messages` (the tab's history, last entry the new question), `conversationId`, `mode`,
// `persona`, `forceAgent`, `attachmentIds`, `locale`.
std::variant<ChatRequest, http::Refusal> read_chat_request(const http::Request& request);
// POST /chat/deep-research: `query`, `locale`.
std::variant<ChatRequest, http::Refusal> read_research_request(const http::Request& request);

}  // namespace vexa::server::assistant
