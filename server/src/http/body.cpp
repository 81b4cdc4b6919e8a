/*
 * `BodyReader` reads typed fields from a parsed JSON body. Its accessors share one lookup that
 * checks the type through a member-function pointer and records the first mismatching name.
 * `refusal` turns that name into a localised 400. `check_path_ids` screens path parameters in the
 * order given.
 */
#include "http/body.hpp"

#include "util/checked.hpp"

namespace vexa::server::http {

// Absent and null fields both give nullptr without marking a problem. A present field of the wrong
// type also gives nullptr, but only the first such name is kept, so a later mismatch does not
// replace it.
const Json* BodyReader::field(std::string_view name, bool (Json::*is_type)() const noexcept) {
  auto it = body_.find(name);
  if (it == body_.end() || it->is_null()) return nullptr;
  if (!((*it).*is_type)()) {
    if (!problem_) problem_ = std::string(name);
    return nullptr;
  }
  return &*it;
}

std::optional<std::string> BodyReader::text(std::string_view name) {
  const Json* f = field(name, &Json::is_string);
  if (!f) return std::nullopt;
  return f->get<std::string>();
}

std::optional<bool> BodyReader::boolean(std::string_view name) {
  const Json* f = field(name, &Json::is_boolean);
  if (!f) return std::nullopt;
  return f->get<bool>();
}

const Json* BodyReader::object(std::string_view name) { return field(name, &Json::is_object); }

const Json* BodyReader::array(std::string_view name) { return field(name, &Json::is_array); }

// Falls back to "?" when no problem was recorded. "message" and "error" carry the same text, in
// Spanish or English by the request's language.
Response BodyReader::refusal() const {
  std::string field_name = problem_.value_or("?");
  std::string en = "The field \"" + field_name + "\" has the wrong type";
  std::string es = "El campo \"" + field_name + "\" tiene un tipo incorrecto";
  std::string message = request_.lang() == text::Lang::es ? es : en;
  return json_response(400, Json{{"message", message}, {"error", message}, {"code", "invalid_field"}});
}

std::optional<Response> check_path_ids(const Request& request, std::initializer_list<std::string_view> names) {
  static constexpr text::Text invalid_id{"The id in the address is not valid",
                                         "El identificador de la dirección no es válido"};
  // A missing parameter is checked as an empty string. The first failing name ends the loop with
  // the 400.
  for (auto name : names)
    if (!util::valid_id(request.param(name).value_or("")))
      return error_response(request, 400, "invalid_id", invalid_id);
  return std::nullopt;
}

}  // namespace vexa::server::http
