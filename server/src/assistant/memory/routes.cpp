/*
 * Exposes a user's remembered facts over HTTP. The routes list the facts, import them by adding or
 * by replacing, delete them all, delete them by type and/or symbol, and delete one by id. Every
 * route acts through `Memory`'s store with the caller's user id. Input is checked here before
 * anything reaches the store.
 */
#include "assistant/memory/routes.hpp"

#include <cctype>

#include "http/body.hpp"
#include "http/json.hpp"

namespace vexa::server::assistant::memory {

using http::Json;
using http::Request;
using http::Response;

namespace {

constexpr text::Text facts_required{"The body needs \"facts\", a list of {type, content, symbols}",
                                    "El cuerpo necesita \"facts\", una lista de {type, content, symbols}"};
constexpr text::Text unknown_type{
    "Unknown fact type. Use position, goal, preference, opinion, decision or context.",
    "Tipo de dato desconocido. Usa position, goal, preference, opinion, decision o context."};
constexpr text::Text filter_required{"Give a type, a symbol or both to choose the facts to delete",
                                     "Indica un tipo, un símbolo o ambos para elegir los datos que borrar"};
constexpr text::Text bad_symbol{"The symbol is not valid", "El símbolo no es válido"};
constexpr text::Text fact_not_found{"Fact not found", "Dato no encontrado"};

// The index is reported counting from 1, so the third item reads "Fact 3". The text is chosen by
// the request's language and placed under both `message` and `error`.
Response malformed_item(const Request& request, std::size_t index) {
  std::string en = "Fact " + std::to_string(index + 1) + " is not valid: it needs a known type and a text";
  std::string es =
      "El dato " + std::to_string(index + 1) + " no es válido: necesita un tipo conocido y un texto";
  std::string message = request.lang() == text::Lang::es ? es : en;
  return http::json_response(400, Json{{"message", message}, {"error", message}, {"code", "malformed_fact"}});
}

// `malformed` is counted by the route; the other reasons come from the store.
Json outcome_json(const AddOutcome& outcome, int malformed) {
  return {{"injected", outcome.injected},
          {"reasons",
           {{"duplicate", outcome.duplicate}, {"over_limit", outcome.over_limit}, {"malformed", malformed}}}};
}

// POST /memory/facts adds what it can and counts the rest; /replace is all or nothing: one unusable fact
// refuses the whole request and the stored facts stay as they were.
Response import(Request& request, const api::Caller& caller, Memory& memory, bool replace) {
  return http::with_json_body(request, [&](const Json& body) {
    auto list = body.find("facts");
    if (list == body.end() || !list->is_array())
      return http::error_response(request, 400, "invalid_input", facts_required);
    std::vector<NewFact> facts;
    int malformed = 0;
    // In add mode, bad items are counted and skipped. In replace mode the first bad item returns
    // at once, before the store is called, so the stored facts stay untouched.
    for (std::size_t i = 0; i < list->size(); ++i) {
      auto fact = read_fact((*list)[i]);
      if (fact) {
        facts.push_back(std::move(*fact));
      } else if (replace) {
        return malformed_item(request, i);
      } else {
        ++malformed;
      }
    }
    // `replace` is passed through, so the deletion and the inserts share the store's single
    // transaction. Duplicates and items over the limit are still counted rather than refused.
    auto outcome = memory.store().add(caller.user_id(), facts, memory.now(), memory.limit(), replace);
    return http::json_response(200, outcome_json(outcome, malformed));
  });
}

}  // namespace

void add_routes(api::RouteTable& routes, Memory& memory) {
  http::RouteOptions import_options;
  import_options.body_limit = 4 * 1024 * 1024;  // a full backup of the largest allowed memory

  routes.add(api::Access::signed_in, "GET", "/memory/facts", [&memory](Request&, const api::Caller& caller) {
    Json facts = Json::array();
    for (const auto& f : memory.facts_for(caller.user_id())) facts.push_back(to_json(f));
    return http::json_response(200, Json{{"facts", std::move(facts)}});
  });

  routes.add(
      api::Access::signed_in, "POST", "/memory/facts",
      [&memory](Request& request, const api::Caller& caller) {
        return import(request, caller, memory, false);
      },
      import_options);
  routes.add(
      api::Access::signed_in, "POST", "/memory/facts/replace",
      [&memory](Request& request, const api::Caller& caller) {
        return import(request, caller, memory, true);
      },
      import_options);

  routes.add(
      api::Access::signed_in, "DELETE", "/memory/facts", [&memory](Request&, const api::Caller& caller) {
        // Answers with the number of facts removed, which can be 0.
        return http::json_response(200, Json{{"deleted", memory.store().remove_all(caller.user_id())}});
      });

  routes.add(api::Access::signed_in, "DELETE", "/memory/facts/bulk",
             [&memory](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& json) {
                 http::BodyReader body(request, json);
                 auto type = body.text("type");
                 auto symbol = body.text("symbol");
                 if (!body.ok()) return body.refusal();
                 // An empty type counts as no type filter.
                 if (type && type->empty()) type.reset();
                 if (symbol) {
                   // The symbol is trimmed of spaces only, and a symbol that is only blanks counts
                   // as no symbol filter.
                   auto first = symbol->find_first_not_of(' ');
                   *symbol = first == std::string::npos
                                 ? ""
                                 : symbol->substr(first, symbol->find_last_not_of(' ') - first + 1);
                   if (symbol->empty()) symbol.reset();
                 }
                 // Requiring a filter keeps this route from ever meaning "everything"; DELETE
                 // /memory/facts is the way to clear everything.
                 if (!type && !symbol)
                   return http::error_response(request, 400, "invalid_input", filter_required);
                 if (type && !known_type(*type))
                   return http::error_response(request, 400, "invalid_type", unknown_type);
                 if (symbol) {
                   // Applies the same character rules as imports and upper-cases the result, so
                   // "brk.b" matches a stored "BRK.B".
                   if (symbol->size() > 20)
                     return http::error_response(request, 400, "invalid_symbol", bad_symbol);
                   for (char& c : *symbol) {
                     if (!(std::isalnum(static_cast<unsigned char>(c)) ||
                           std::string_view(".-^=/").find(c) != std::string_view::npos))
                       return http::error_response(request, 400, "invalid_symbol", bad_symbol);
                     c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                   }
                 }
                 auto outcome = memory.store().remove_matching(caller.user_id(), type, symbol);
                 // `attempted` is how many facts matched the filter, and `deleted` is how many
                 // were actually removed.
                 return http::json_response(
                     200, Json{{"deleted", outcome.deleted}, {"attempted", outcome.attempted}});
               });
             });

  routes.add(api::Access::signed_in, "DELETE", "/memory/facts/{id}",
             [&memory](Request& request, const api::Caller& caller) {
               // The store matches both the id and the caller, so another user's fact id is
               // answered as 404.
               if (!memory.store().remove(caller.user_id(), request.param("id").value_or("")))
                 return http::error_response(request, 404, "not_found", fact_not_found);
               return http::json_response(200, Json{{"deleted", 1}});
             });
}

}  // namespace vexa::server::assistant::memory
