#pragma once

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace vexa::server::http
