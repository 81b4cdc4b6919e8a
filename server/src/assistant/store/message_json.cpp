/*
 * Converts stored conversations, messages and feedback into the JSON the API returns. Timestamps
 * become ISO 8601 text, and the JSON columns stored as text are parsed back, with any missing or
 * unparsable text treated as absent.
 */
#include "assistant/store/message_json.hpp"

#include "util/clock.hpp"

namespace vexa::server::assistant {

using Json = nlohmann::json;

// Parsing does not throw: a missing or invalid text gives the fallback instead.
Json stored_json(const std::optional<std::string>& text, Json fallback) {
  if (!text) return fallback;
  Json parsed = Json::parse(*text, nullptr, false);
  return parsed.is_discarded() ? fallback : parsed;
}

Json to_json(const ConversationSummary& summary) {
  Json out = {{"id", summary.id},
              {"title", summary.title},
              {"mode", summary.mode},
              {"createdAt", util::iso8601(summary.created_at)},
              {"updatedAt", util::iso8601(summary.updated_at)}};
  if (summary.last_message) out["lastMessage"] = {{"content", *summary.last_message}};
  return out;
}

Json to_json(const StoredMessage& message) {
  Json out = {{"id", message.id},
              {"role", message.role},
              {"content", message.content},
              {"createdAt", util::iso8601(message.created_at)}};
  // Chart data only needs to be non-null, while the other fields appear only when they parse to
  // the expected array or object; a wrongly shaped stored value is left out instead of passed on.
  if (Json chart = stored_json(message.chart_data); !chart.is_null()) out["chartData"] = chart;
  if (Json steps = stored_json(message.tool_steps); steps.is_array()) out["toolSteps"] = steps;
  if (Json sources = stored_json(message.sources); sources.is_array()) out["sources"] = sources;
  if (Json metadata = stored_json(message.metadata); metadata.is_object()) out["structuredMetadata"] = metadata;
  if (Json suggestions = stored_json(message.suggestions); suggestions.is_array())
    out["suggestions"] = suggestions;
  return out;
}

Json to_json(const Conversation& conversation) {
  Json out = to_json(conversation.summary);
  Json messages = Json::array();
  for (const auto& m : conversation.messages) messages.push_back(to_json(m));
  out["messages"] = std::move(messages);
  return out;
}

// Feedback is listed per conversation, so conversation_id is not repeated in each item.
Json to_json(const Feedback& feedback) {
  Json out = {{"messageId", feedback.message_id}, {"rating", feedback.rating}};
  if (feedback.category) out["category"] = *feedback.category;
  if (feedback.comment) out["comment"] = *feedback.comment;
  return out;
}

}  // namespace vexa::server::assistant
