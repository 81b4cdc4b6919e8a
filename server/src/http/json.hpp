#pragma once

#include <nlohmann/json.hpp>
#include <cstddef>
#include <string_view>
#include <variant>

#include "http/message.hpp"
#include "text/text.hpp"
#include "util/result.hpp"

namespace vexa::server::http {

using Json = nlohmann::json;

Response json_response(int status, const Json& body);

// Error body read by the client: `message` is the human text (in the request's language),
// `error` repeats it for callers that read that field, `code` is stable for programs.
Response error_response(const Request& request, int status, std::string_view code, const text::Text& message);

// Shared error texts.
namespace errors {
inline constexpr text::Text not_found{"Not found", "No encontrado"};
inline constexpr text::Text method_not_allowed{"Method not allowed", "Método no permitido"};
inline constexpr text::Text payload_too_large{"Request body too large",
                                              "El cuerpo de la petición es demasiado grande"};
inline constexpr text::Text headers_too_large{"Request headers too large",
                                              "Las cabeceras de la petición son demasiado grandes"};
inline constexpr text::Text bad_request{"Malformed request", "Petición mal formada"};
inline constexpr text::Text malformed_json{"Malformed JSON body", "El cuerpo JSON no es válido"};
inline constexpr text::Text expected_object{"The JSON body must be an object",
                                            "El cuerpo JSON debe ser un objeto"};
inline constexpr text::Text internal{"Internal server error", "Error interno del servidor"};
inline constexpr text::Text origin_not_allowed{"Origin not allowed", "Origen no permitido"};
inline constexpr text::Text unavailable{"Service unavailable", "Servicio no disponible"};
}  // namespace errors

// A request failure carried as a value: the handler returns `response` as it is.
struct Refusal {
  Response response;
};

// Deepest nesting of arrays and objects accepted from a caller. Real requests stay within a handful of
// levels; refusing deeper text while it is read keeps every later walk over the value (copies, dumps,
// destruction) shallow.
inline constexpr std::size_t max_json_depth = 64;

enum class JsonProblem { malformed, too_deep };

// Parses caller-supplied JSON text, refusing it as soon as it nests deeper than `max_depth`.
std::variant<Json, JsonProblem> parse_json(std::string_view text, std::size_t max_depth = max_json_depth);

// Reads the body as a JSON object. An empty body counts as `{}`, since clients send
// "Content-Type: application/json" on requests without a body.
// Failure: a ready 400 answer.
std::variant<Json, Refusal> parse_json_object(const Request& request);

}  // namespace vexa::server::http
