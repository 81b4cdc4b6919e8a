/*
 * JSON responses are built here, with error answers localised from the request's language. Parsing
 * runs through the library's SAX parser, wrapped to count nesting. `parse_json_object` trims
 * leading whitespace and treats an empty body as `{}`. It maps the parser's two problems (too
 * deep, malformed) and a non-object top level to distinct 400 answers.
 */
#include "http/json.hpp"

#include <cctype>

namespace vexa::server::http {

Response json_response(int status, const Json& body) {
  Response r;
  r.status = status;
  r.headers.set("Content-Type", "application/json");
  // Compact output without ASCII escaping. The replace handler substitutes invalid UTF-8 instead
  // of letting `dump` throw.
  r.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  return r;
}

Response error_response(const Request& request, int status, std::string_view code,
                        const text::Text& message) {
  std::string text(message.in(request.lang()));
  return json_response(status, Json{{"message", text}, {"error", text}, {"code", code}});
}

namespace {

constexpr text::Text json_too_deep{"The JSON body is nested too deeply (at most 64 levels)",
                                   "El cuerpo JSON está anidado demasiado (64 niveles como máximo)"};

}  // namespace

namespace {

// The library's own document builder, stopped at the first array or object that would go too deep.
// The SAX interface is iterative, so even a body of nothing but brackets never recurses.
class DepthLimitedBuilder {
 public:
  using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

  // `false` turns off the builder's exceptions, so a syntax error makes the parse return false
  // instead of throwing.
  DepthLimitedBuilder(Json& result, std::size_t max_depth) : builder_(result, false), max_depth_(max_depth) {}

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return builder_.string(value); }
  bool binary(Json::binary_t& value) { return builder_.binary(value); }
  bool key(Json::string_t& value) { return builder_.key(value); }
  bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
  // Only reached for containers whose start succeeded, because parsing stops at the first false
  // from `enter`.
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool start_array(std::size_t size) { return enter() && builder_.start_array(size); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    return builder_.parse_error(position, token, e);
  }

  bool too_deep() const { return too_deep_; }

 private:
  // Counts before building. With max 64, the 64th nested container is accepted and the 65th sets
  // the sticky flag and returns false, which halts the parse.
  bool enter() {
    if (++depth_ > max_depth_) too_deep_ = true;
    return !too_deep_;
  }

  Builder builder_;
  std::size_t max_depth_;
  std::size_t depth_ = 0;
  bool too_deep_ = false;
};

}  // namespace

std::variant<Json, JsonProblem> parse_json(std::string_view text, std::size_t max_depth) {
  Json result;
  DepthLimitedBuilder builder(result, max_depth);
  // Strict mode: content after the first value also fails the parse.
  bool ok = Json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
  // Checked before `ok`, because a depth stop also makes the parse return false and would
  // otherwise read as malformed.
  if (builder.too_deep()) return JsonProblem::too_deep;
  if (!ok || result.is_discarded()) return JsonProblem::malformed;
  return result;
}

std::variant<Json, Refusal> parse_json_object(const Request& request) {
  std::string_view body = request.body;
  while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front()))) body.remove_prefix(1);
  if (body.empty()) return Json::object();
  auto outcome = parse_json(body, max_json_depth);
  if (auto* problem = std::get_if<JsonProblem>(&outcome)) {
    if (*problem == JsonProblem::too_deep)
      return Refusal{error_response(request, 400, "json_too_deep", json_too_deep)};
    return Refusal{error_response(request, 400, "invalid_json", errors::malformed_json)};
  }
  Json parsed = std::get<Json>(std::move(outcome));
  // Top-level arrays, strings, numbers and null are refused even when they are valid JSON.
  if (!parsed.is_object())
    return Refusal{error_response(request, 400, "invalid_json", errors::expected_object)};
  return parsed;
}

}  // namespace vexa::server::http
