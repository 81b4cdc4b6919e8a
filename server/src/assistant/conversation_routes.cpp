/*
 * Registers the signed-in HTTP handlers for a user's conversations: a paged list, fetching one,
 * creating one, deleting one, rating a message and reading a conversation's ratings. Every store
 * call is keyed by the caller's user id, so a conversation that does not belong to the caller is
 * handled the same way as one that does not exist: the answer is 404. Handlers that take a body
 * parse the JSON first, then read the fields through a BodyReader and check `body.ok()`, and only
 * then apply their own rules. The clock stamps new conversations and feedback.
 */
#include "assistant/conversation_routes.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "assistant/store/message_json.hpp"
#include "http/body.hpp"
#include "http/json.hpp"
#include "http/query.hpp"

namespace vexa::server::assistant {
namespace {

using Json = nlohmann::json;

// Limits are in characters as counted by `utf8_length`, and they apply after trimming.
constexpr std::size_t max_title = 200;
constexpr std::size_t max_comment = 1000;
// The closed set of feedback categories. A category is optional, but a category that is given and
// not in this list is refused with `invalid_category`.
constexpr std::array feedback_categories = {"factual_error", "outdated_data", "incomplete",   "did_not_follow",
                                            "wrong_symbol",  "missing_tools", "memory_not_applied", "ui_bug",
                                            "report_content", "other"};

// A 404 with the shared not-found text, used whenever the store reports that nothing matched for
// this caller.
http::Response not_found(const http::Request& request) {
  return http::error_response(request, 404, "not_found", http::errors::not_found);
}

// A 400 carrying a machine code and the message in English and Spanish.
http::Response invalid(const http::Request& request, std::string_view code, std::string_view en,
                       std::string_view es) {
  return http::error_response(request, 400, code, text::Text{en, es});
}

// The cast to unsigned char keeps `isspace` defined for bytes of 0x80 and above. The result is a
// new string, because the view may point into the request body.
std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Characters, not bytes: a comment of 1000 accented letters is as long as one of 1000 plain ones.
std::size_t utf8_length(std::string_view s) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "é" is 0xC3
  // 0xA9 and counts as 1, not 2.
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// `store` is captured by reference, so it must outlive the route table. `clock` is copied into the
// create handler before the feedback handler moves it, so those two registrations must stay in
// this order.
void add_conversation_routes(api::RouteTable& routes, ConversationStore& store, util::Clock clock) {
  routes.add(api::Access::signed_in, "GET", "/conversations",
             [&store](http::Request& request, const api::Caller& caller) {
               http::QueryReader query(request);
               // `page` ranges from 1 to 1,000,000 and defaults to 1; `limit` ranges from 1 to 100
               // and defaults to 30. Failures are collected and reported once, through `ok()`.
               std::int64_t page = query.integer("page", 1, 1, 1'000'000);
               std::int64_t limit = query.integer("limit", 30, 1, 100);
               if (!query.ok()) return query.refusal();
               // The offset counts from page 1. For example, page 3 with limit 30 skips 60 rows.
               // The largest offset, 999,999 × 100, fits easily in int64.
               auto result = store.list(caller.user_id(), (page - 1) * limit, limit);
               Json list = Json::array();
               for (const auto& c : result.items) list.push_back(to_json(c));
               // `hasMore` is true when rows remain past this page. For example, page 2 with limit
               // 30 and a total of 61 gives 60 < 61, so it is true.
               return http::json_response(200, Json{{"conversations", list},
                                                    {"page", page},
                                                    {"limit", limit},
                                                    {"total", result.total},
                                                    {"hasMore", page * limit < result.total}});
             });

  routes.add(api::Access::signed_in, "GET", "/conversations/{id}",
             [&store](http::Request& request, const api::Caller& caller) {
               // A missing `id` parameter becomes an empty string, and the lookup is scoped to the
               // caller.
               auto conversation = store.get(caller.user_id(), request.param("id").value_or(""));
               if (!conversation) return not_found(request);
               return http::json_response(200, to_json(*conversation));
             });

  routes.add(api::Access::signed_in, "POST", "/conversations",
             [&store, clock](http::Request& request, const api::Caller& caller) {
               auto parsed = http::parse_json_object(request);
               if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return refusal->response;
               http::BodyReader body(request, std::get<Json>(parsed));
               // An absent title becomes an empty title. Surrounding blanks are removed before the
               // length check, so they do not count toward it.
               std::string title = trimmed(body.text("title").value_or(""));
               if (!body.ok()) return body.refusal();
               if (utf8_length(title) > max_title)
                 return invalid(request, "title_too_long", "The title is longer than 200 characters",
                                "El título tiene más de 200 caracteres");
               // New conversations are always created in chat mode, stamped with the current
               // clock, and answered with 201.
               auto summary = store.create(caller.user_id(), title, mode_chat, clock());
               return http::json_response(201, to_json(summary));
             });

  routes.add(api::Access::signed_in, "DELETE", "/conversations/{id}",
             [&store](http::Request& request, const api::Caller& caller) {
               // A successful delete returns 204 with no body.
               if (!store.remove(caller.user_id(), request.param("id").value_or(""))) return not_found(request);
               http::Response r;
               r.status = 204;
               return r;
             });

  routes.add(api::Access::signed_in, "POST", "/chat/feedback",
             [&store, clock = std::move(clock)](http::Request& request, const api::Caller& caller) {
               auto parsed = http::parse_json_object(request);
               if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return refusal->response;
               http::BodyReader body(request, std::get<Json>(parsed));
               Feedback feedback;
               // Missing ids default to empty and are refused just below; a missing rating becomes
               // "" and fails the rating check.
               feedback.conversation_id = body.text("conversationId").value_or("");
               feedback.message_id = body.text("messageId").value_or("");
               feedback.rating = body.text("rating").value_or("");
               // The category stays optional, so an absent category means none, not "other".
               feedback.category = body.text("category");
               auto comment = body.text("comment");
               if (!body.ok()) return body.refusal();
               if (feedback.conversation_id.empty() || feedback.message_id.empty())
                 return invalid(request, "missing_field", "conversationId and messageId are required",
                                "conversationId y messageId son obligatorios");
               // The comparison is exact and case-sensitive: "Positive" is refused.
               if (feedback.rating != "positive" && feedback.rating != "negative")
                 return invalid(request, "invalid_rating", "rating must be positive or negative",
                                "rating debe ser positive o negative");
               if (feedback.category &&
                   std::find(feedback_categories.begin(), feedback_categories.end(), *feedback.category) ==
                       feedback_categories.end())
                 return invalid(request, "invalid_category", "Unknown feedback category",
                                "Categoría de valoración desconocida");
               // The comment is trimmed before it is measured. A comment that is only blanks is
               // dropped rather than stored as empty.
               if (comment) {
                 std::string text = trimmed(*comment);
                 if (utf8_length(text) > max_comment)
                   return invalid(request, "comment_too_long", "The comment is longer than 1000 characters",
                                  "El comentario tiene más de 1000 caracteres");
                 if (!text.empty()) feedback.comment = std::move(text);
               }
               // A false result from the store is answered as 404. The response echoes the
               // feedback exactly as it was stored.
               if (!store.set_feedback(caller.user_id(), feedback, clock())) return not_found(request);
               return http::json_response(200, Json{{"ok", true}, {"feedback", to_json(feedback)}});
             });

  routes.add(api::Access::signed_in, "GET", "/chat/conversations/{id}/feedback",
             [&store](http::Request& request, const api::Caller& caller) {
               // No list at all means 404; an existing conversation with no ratings gets 200 and
               // an empty array.
               auto list = store.feedback(caller.user_id(), request.param("id").value_or(""));
               if (!list) return not_found(request);
               Json out = Json::array();
               for (const auto& f : *list) out.push_back(to_json(f));
               return http::json_response(200, Json{{"feedback", out}});
             });
}

}  // namespace vexa::server::assistant
