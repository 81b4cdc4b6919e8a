/*
 * Turns the JSON body of a chat or research post into a checked ChatRequest, or into a 400 refusal
 * with English and Spanish messages. Both readers cap the question size and parse its text into
 * the query, symbols and persona. Both refuse a question whose query comes out empty. The chat
 * reader takes the question from the end of the posted history and keeps up to 200 earlier turns.
 * The research reader takes a single query and fixes the mode.
 */
#include "assistant/stream/chat_request.hpp"

#include "assistant/answerer/question_text.hpp"
#include "http/body.hpp"

namespace vexa::server::assistant {
namespace {

// The limit is in bytes (32768), because the checks use std::string::size.
constexpr std::size_t max_question = 32 * 1024;
constexpr std::size_t max_history = 200;

http::Refusal refuse(const http::Request& request, std::string_view code, std::string_view en, std::string_view es) {
  return http::Refusal{http::error_response(request, 400, code, text::Text{en, es})};
}

// Also true for an empty string.
bool all_space(const std::string& s) {
  return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

void apply_question_text(Question& q, const std::string& raw) {
  q.raw = raw;
  auto parts = parse_question_text(raw);
  q.query = parts.query;
  q.context_symbols = parts.symbols;
  // A persona given in the body wins over one found in the text.
  if (parts.persona && !q.persona) q.persona = parts.persona;
}

}  // namespace

std::variant<ChatRequest, http::Refusal> read_chat_request(const http::Request& request) {
  auto parsed = http::parse_json_object(request);
  if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(*refusal);
  const Json& body = std::get<Json>(parsed);
  http::BodyReader reader(request, body);
  ChatRequest out;
  const Json* messages = reader.array("messages");
  out.conversation_id = reader.text("conversationId");
  auto mode = reader.text("mode");
  out.question.persona = reader.text("persona");
  out.question.force_agent = reader.text("forceAgent");
  auto locale = reader.text("locale");
  const Json* attachments = reader.array("attachmentIds");
  // Type errors from any of the reads above are reported here, before any other check.
  if (!reader.ok()) return http::Refusal{reader.refusal()};
  if (!messages || messages->empty())
    return refuse(request, "missing_messages", "messages must be a non-empty list",
                  "messages debe ser una lista no vacía");
  // Entries that are not text turns of a user or the assistant are skipped; the last one must be a question.
  std::vector<Turn> turns;
  for (const auto& m : *messages) {
    if (!m.is_object()) continue;
    auto role = m.find("role");
    auto content = m.find("content");
    if (role == m.end() || !role->is_string() || content == m.end() || !content->is_string()) continue;
    std::string r = role->get<std::string>();
    if (r != "user" && r != "assistant") continue;
    std::string c = content->get<std::string>();
    // Whitespace-only turns are dropped the same way as malformed ones.
    if (all_space(c)) continue;
    turns.push_back({r, std::move(c)});
  }
  // If the last turn left after filtering is from the assistant, there is no new question.
  if (turns.empty() || turns.back().role != "user")
    return refuse(request, "missing_question", "The last message must be a question from the user",
                  "El último mensaje debe ser una pregunta del usuario");
  if (turns.back().content.size() > max_question)
    return refuse(request, "question_too_long", "The question is too long", "La pregunta es demasiado larga");
  apply_question_text(out.question, turns.back().content);
  if (out.question.query.empty())
    return refuse(request, "missing_question", "The last message must be a question from the user",
                  "El último mensaje debe ser una pregunta del usuario");
  // The question leaves the list, and what remains becomes the history.
  turns.pop_back();
  // Only the most recent 200 turns are kept; with 250 earlier turns, the oldest 50 are dropped.
  if (turns.size() > max_history) turns.erase(turns.begin(), turns.end() - static_cast<std::ptrdiff_t>(max_history));
  out.question.history = std::move(turns);
  // Anything other than "fast", including no mode at all, means deep.
  out.question.mode = mode && *mode == "fast" ? "fast" : "deep";
  // Runs after the text parse, so a persona taken from the question text is checked too. An
  // unknown persona is dropped, not refused.
  if (out.question.persona && *out.question.persona != "analyst" && *out.question.persona != "trader" &&
      *out.question.persona != "pm")
    out.question.persona.reset();
  // The body's locale overrides the request's own language.
  out.question.lang = locale ? text::from_locale(*locale) : request.lang();
  // Non-string ids are skipped, and only the first ten string ids are kept.
  if (attachments)
    for (const auto& a : *attachments)
      if (a.is_string() && out.attachment_ids.size() < 10) out.attachment_ids.push_back(a.get<std::string>());
  // An empty conversationId counts as none, so a new conversation is started.
  if (out.conversation_id && out.conversation_id->empty()) out.conversation_id.reset();
  return out;
}

// History, attachments, persona and conversation id are not read, so a research request has none
// of them.
std::variant<ChatRequest, http::Refusal> read_research_request(const http::Request& request) {
  auto parsed = http::parse_json_object(request);
  if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(*refusal);
  http::BodyReader reader(request, std::get<Json>(parsed));
  auto query = reader.text("query");
  auto locale = reader.text("locale");
  if (!reader.ok()) return http::Refusal{reader.refusal()};
  if (!query || all_space(*query))
    return refuse(request, "missing_query", "query is required", "query es obligatorio");
  if (query->size() > max_question)
    return refuse(request, "question_too_long", "The question is too long", "La pregunta es demasiado larga");
  ChatRequest out;
  apply_question_text(out.question, *query);
  if (out.question.query.empty()) return refuse(request, "missing_query", "query is required", "query es obligatorio");
  out.question.mode = "deep_research";
  out.question.lang = locale ? text::from_locale(*locale) : request.lang();
  return out;
}

}  // namespace vexa::server::assistant
