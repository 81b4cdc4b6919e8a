// The JSON body reader: whatever a caller sends is either an object no deeper than the limit, or a 400 with a
// stable code. Accepted bodies survive a dump and a second reading unchanged, and the field reader answers
// every field name with a value of the asked type or a 400 naming the field.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "http/body.hpp"
#include "http/json.hpp"
#include "json_nesting.hpp"

namespace {

using vexa::server::http::Json;

constexpr std::size_t max_depth = 64;

std::size_t depth_of(const Json& value) {
  if (!value.is_structured()) return 0;
  std::size_t deepest = 0;
  for (const auto& child : value) deepest = std::max(deepest, depth_of(child));
  return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::server::http::Request request;
  request.method = "POST";
  request.set_target("/fuzz");
  request.body.assign(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] % 2 == 1) request.headers.set("Accept-Language", "es");

  auto outcome = vexa::server::http::parse_json_object(request);
  std::string_view body = request.body;
  while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front()))) body.remove_prefix(1);
  // What the library reads without our depth limit, for comparison (its own parser does not recurse).
  Json reference = Json::parse(body, nullptr, false);
  bool plain_object = !reference.is_discarded() && reference.is_object();

  if (auto* refusal = std::get_if<vexa::server::http::Refusal>(&outcome)) {
    const auto& answer = refusal->response;
    FUZZ_CHECK(answer.status == 400, "a refused body is answered with 400");
    Json error = Json::parse(answer.body, nullptr, false);
    FUZZ_CHECK(error.is_object() && error["code"].is_string() && error["message"].is_string(),
               "a refusal carries a code and a message");
    std::string code = error["code"];
    FUZZ_CHECK(code == "invalid_json" || code == "json_too_deep", "a refusal names a known code");
    if (code == "json_too_deep") FUZZ_CHECK(json_nesting(body) > max_depth, "only deep bodies are too deep");
    // Only a body the library accepts and that is shallow enough must be taken.
    if (plain_object) FUZZ_CHECK(json_nesting(body) > max_depth, "a valid shallow object was refused");
    return 0;
  }

  const Json& parsed = std::get<Json>(outcome);
  FUZZ_CHECK(parsed.is_object(), "an accepted body is an object");
  FUZZ_CHECK(body.empty() || plain_object, "only what the library reads as an object is accepted");
  FUZZ_CHECK(depth_of(parsed) <= max_depth, "an accepted body is within the depth limit");
  if (!body.empty()) FUZZ_CHECK(parsed == reference, "the body reads as the library reads it");
  // Invalid UTF-8 is replaced on output, so only a clean dump must read back equal.
  std::string dumped = parsed.dump(-1, ' ', false, Json::error_handler_t::replace);
  Json again = Json::parse(dumped, nullptr, false);
  FUZZ_CHECK(again.is_object(), "an accepted body dumps to an object");
  if (dumped == parsed.dump(-1, ' ', false, Json::error_handler_t::ignore))
    FUZZ_CHECK(again == parsed, "an accepted body reads back equal after a dump");

  // Field reader: a field of another type is reported by name.
  vexa::server::http::BodyReader reader(request, parsed);
  for (const auto& [name, value] : parsed.items()) {
    auto text = reader.text(name);
    if (value.is_string()) FUZZ_CHECK(text && *text == value.get<std::string>(), "a string field reads back");
    if (!value.is_string() && !value.is_null()) FUZZ_CHECK(!text, "a non-string field is not read as text");
    reader.boolean(name);
    reader.object(name);
    reader.array(name);
  }
  if (!reader.ok()) {
    auto refusal = reader.refusal();
    FUZZ_CHECK(refusal.status == 400, "a field of the wrong type is answered with 400");
    Json error = Json::parse(refusal.body, nullptr, false);
    FUZZ_CHECK(error.is_object() && error["code"] == "invalid_field", "the refusal names invalid_field");
  }
  return 0;
}
