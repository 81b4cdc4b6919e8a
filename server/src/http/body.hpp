#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "http/json.hpp"

namespace vexa::server::http {

// Reads fields of a JSON request body. A field of the wrong type is a malformed request: the first such
// problem is kept and answered with 400.
class BodyReader {
 public:
  BodyReader(const Request& request, const Json& body) : request_(request), body_(body) {}

  // Absent or null: nothing.
  std::optional<std::string> text(std::string_view name);
  std::optional<bool> boolean(std::string_view name);
  // Absent or null: nothing; otherwise the object.
  const Json* object(std::string_view name);
  const Json* array(std::string_view name);

  bool ok() const { return !problem_; }
  // 400 naming the field.
  Response refusal() const;

 private:
  const Json* field(std::string_view name, bool (Json::*is_type)() const noexcept);

  const Request& request_;
  const Json& body_;
  std::optional<std::string> problem_;
};

// Calls `f` with the request's JSON object body, or answers why the body was refused.
template <class F>
Response with_json_body(const Request& request, F f) {
  auto parsed = parse_json_object(request);
  if (auto* refusal = std::get_if<Refusal>(&parsed)) return std::move(refusal->response);
  return f(std::get<Json>(parsed));
}

// The path parameters named, each an id this server could have handed out (util::valid_id); the 400
// "invalid_id" answer for the first that is not, so a forged id never reaches a store.
std::optional<Response> check_path_ids(const Request& request, std::initializer_list<std::string_view> names);

}  // namespace vexa::server::http
