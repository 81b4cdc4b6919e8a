#include "http/json.hpp"

#include <cctype>

namespace vexa::server::http {

Response json_response(int status, const Json& body) {
  Response r;
  r.status = status;
  r.headers.set("Content-Type", "application/json");
  r.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  return r;
}

Response error_response(const Request& request, int status, std::string_view code,
                        const text::Text& message) {
  std::string text(message.in(request.lang()));
  return json_response(status, Json{{"message", text}, {"error", text}, {"code", code}});
}

std::variant<Json, Refusal> parse_json_object(const Request& request) {
  std::string_view body = request.body;
  while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front()))) body.remove_prefix(1);
  if (body.empty()) return Json::object();
  Json parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded())
    return Refusal{error_response(request, 400, "invalid_json", errors::malformed_json)};
  if (!parsed.is_object())
    return Refusal{error_response(request, 400, "invalid_json", errors::expected_object)};
  return parsed;
}

}  // namespace vexa::server::http
