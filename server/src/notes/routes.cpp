/*
 * Registers the signed-in /asset-notes endpoints on a route table. Each handler is a lambda
 * holding references to the note store and the market service, plus a copy of the clock. Requests
 * are checked in a fixed order before the store is touched: path id, JSON body fields, symbol
 * spelling and catalogue lookup, then note text through read_content. Each refusal is an
 * error_response with a code and one of the two-language messages below. Every store call passes
 * the caller's user id, and notes leave as note_json objects with ISO 8601 times.
 */
#include "notes/routes.hpp"

#include "http/body.hpp"
#include "http/json.hpp"
#include "http/query.hpp"
#include "market/routes/support.hpp"
#include "notes/rules.hpp"
#include "util/crypto.hpp"
#include "watchlists/rules.hpp"

namespace vexa::server::notes {

using http::Json;
using http::Request;
using http::Response;

namespace {

// Each message holds an English and a Spanish wording and is handed whole to error_response.
constexpr text::Text note_not_found{"Note not found", "Nota no encontrada"};
constexpr text::Text symbol_required{"symbol is required: the asset the note is about, such as AAPL",
                                     "symbol es obligatorio: el activo de la nota, como AAPL"};
constexpr text::Text bad_symbol{"symbol must be 1 to 24 letters, digits or . - = / ^",
                                "symbol debe tener de 1 a 24 letras, cifras o . - = / ^"};
constexpr text::Text content_required{"Write something in the note before saving it",
                                      "Escribe algo en la nota antes de guardarla"};
// The limits written here (16,384 characters, and 10,000 notes below) restate max_content_chars
// and max_notes from notes/rules.hpp, so the wording does not follow if those change.
constexpr text::Text content_too_long{"A note has at most 16,384 characters: shorten it or split it in two",
                                      "Una nota tiene como máximo 16.384 caracteres: acórtala o divídela en dos"};
constexpr text::Text nothing_to_change{"Send content, pinned or both to change the note",
                                       "Envía content, pinned o ambos para cambiar la nota"};
constexpr text::Text bad_cursor{"cursor is not one this server gave: start again without it",
                                "cursor no es uno dado por este servidor: empieza de nuevo sin él"};
constexpr text::Text too_many_notes{"You can keep at most 10,000 notes. Delete some to make room.",
                                    "Puedes guardar como máximo 10.000 notas. Borra algunas para hacer sitio."};

// The two times are the clock's int64 readings taken at creation and change, turned into text by
// util::iso8601.
Json note_json(const Note& note) {
  return {{"id", note.id},
          {"symbol", note.symbol},
          {"content", note.content},
          {"pinned", note.pinned},
          {"createdAt", util::iso8601(note.created_at)},
          {"updatedAt", util::iso8601(note.updated_at)}};
}

// The body's `content`, trimmed and checked; nothing when absent; or the answer refusing it.
std::variant<std::optional<std::string>, Response> body_content(const Request& request,
                                                                const std::optional<std::string>& raw) {
  // An absent field is an empty optional, not a refusal. PATCH relies on that to leave the text
  // alone, while POST passes "" instead so that a missing content is refused as blank.
  if (!raw) return std::optional<std::string>{};
  auto content = read_content(*raw);
  if (auto* problem = std::get_if<ContentProblem>(&content)) {
    // The two ContentProblem values map to separate codes so the app can tell an empty note from
    // an oversized one.
    if (*problem == ContentProblem::blank)
      return http::error_response(request, 400, "content_required", content_required);
    return http::error_response(request, 400, "content_too_long", content_too_long);
  }
  return std::optional<std::string>(std::get<std::string>(std::move(content)));
}

}  // namespace

void add_routes(api::RouteTable& routes, NoteStore& store, market::MarketService& market, util::Clock clock) {
  routes.add(api::Access::signed_in, "GET", "/asset-notes", [&store, &market](Request& request, const api::Caller& caller) {
    http::QueryReader query(request);
    // limit defaults to 100 and must lie in 1..100. QueryReader records a bad value, and refusal()
    // answers it.
    int limit = static_cast<int>(query.integer("limit", default_page, 1, max_page));
    if (!query.ok()) return query.refusal();
    std::optional<std::string> symbol;
    // An empty symbol= is treated as no filter at all.
    if (auto raw = request.query_param("symbol"); raw && !raw->empty()) {
      symbol = watchlists::normalise_symbol(*raw);
      // Unlike POST, this handler does not refuse a symbol the catalogue does not know: it filters
      // under its normalised spelling.
      if (!symbol) return http::error_response(request, 400, "invalid_symbol", bad_symbol);
      // Notes are filed under the catalogue's spelling ("btc" is BTC-USD).
      if (const market::Instrument* in = market::routes::lookup(market, *symbol, std::nullopt)) symbol = in->symbol;
    }
    std::optional<Position> after;
    if (auto raw = request.query_param("cursor"); raw && !raw->empty()) {
      // The cursor carries the pinned flag, the creation time and the id of the previous page's
      // last note. read_cursor yields nothing for any other string, which answers invalid_cursor.
      after = read_cursor(*raw);
      if (!after) return http::error_response(request, 400, "invalid_cursor", bad_cursor);
    }
    // One more than asked tells whether another page follows.
    auto notes = store.page(caller.user_id(), symbol, after, limit + 1);
    // Example: with limit 20 and 21 notes back, more is true, the list is cut to 20 and nextCursor
    // is built from the 20th. With 20 or fewer back, nextCursor is null and notes.back() is never
    // read.
    bool more = static_cast<int>(notes.size()) > limit;
    if (more) notes.resize(static_cast<std::size_t>(limit));
    Json items = Json::array();
    for (const auto& note : notes) items.push_back(note_json(note));
    return http::json_response(200, Json{{"items", std::move(items)},
                                         {"nextCursor", more ? Json(cursor_after(notes.back())) : Json(nullptr)}});
  });

  routes.add(api::Access::signed_in, "POST", "/asset-notes",
             [&store, &market, clock](Request& request, const api::Caller& caller) {
               // The body must be JSON. Fields are read first, the symbol is checked before the
               // content, and the store is only reached once all of them pass.
               return http::with_json_body(request, [&](const Json& body) {
                 http::BodyReader reader(request, body);
                 auto raw_symbol = reader.text("symbol");
                 auto raw_content = reader.text("content");
                 auto pinned = reader.boolean("pinned");
                 if (!reader.ok()) return reader.refusal();
                 // An empty symbol string is refused like a missing one.
                 if (!raw_symbol || raw_symbol->empty())
                   return http::error_response(request, 400, "symbol_required", symbol_required);
                 auto symbol = watchlists::normalise_symbol(*raw_symbol);
                 if (!symbol) return http::error_response(request, 400, "invalid_symbol", bad_symbol);
                 const market::Instrument* in = market::routes::lookup(market, *symbol, std::nullopt);
                 // Only symbols the market catalogue knows can carry notes. The note stores
                 // in->symbol, the catalogue's spelling, rather than what was sent.
                 if (!in) return market::routes::unknown_symbol(request, *symbol);
                 // A missing content becomes "", so read_content reports it blank and the request
                 // gets content_required.
                 auto content = body_content(request, raw_content.value_or(""));
                 if (auto* refusal = std::get_if<Response>(&content)) return std::move(*refusal);
                 std::int64_t now = clock();
                 // The optional always holds text here, since body_content was given a string. The
                 // id comes from util::random_token(12), and both times start at now.
                 Note note{util::random_token(12), in->symbol, *std::get<std::optional<std::string>>(std::move(content)),
                           pinned.value_or(false), now, now};
                 // A true result from store.create, given the user's limit max_notes, is answered
                 // as too_many_notes. Otherwise the note as built is sent back with 201.
                 if (store.create(caller.user_id(), note, max_notes))
                   return http::error_response(request, 400, "too_many_notes", too_many_notes);
                 return http::json_response(201, note_json(note));
               });
             });

  routes.add(api::Access::signed_in, "PATCH", "/asset-notes/{id}",
             [&store, clock](Request& request, const api::Caller& caller) {
               // The path id is checked before the body is read, so a malformed id is refused
               // whatever the body holds.
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               return http::with_json_body(request, [&](const Json& body) {
                 http::BodyReader reader(request, body);
                 auto raw_content = reader.text("content");
                 auto pinned = reader.boolean("pinned");
                 if (!reader.ok()) return reader.refusal();
                 // At least one of content and pinned must be sent. A content that is sent but
                 // blank is refused, so PATCH cannot empty a note.
                 if (!raw_content && !pinned)
                   return http::error_response(request, 400, "nothing_to_change", nothing_to_change);
                 auto content = body_content(request, raw_content);
                 if (auto* refusal = std::get_if<Response>(&content)) return std::move(*refusal);
                 // NoteChange carries an empty optional for each field not sent. The store gets
                 // clock() as the time of the change, and an empty result from store.change
                 // answers 404.
                 NoteChange change{std::get<std::optional<std::string>>(std::move(content)), pinned};
                 auto note = store.change(caller.user_id(), *request.param("id"), change, clock());
                 if (!note) return http::error_response(request, 404, "not_found", note_not_found);
                 return http::json_response(200, note_json(*note));
               });
             });

  routes.add(api::Access::signed_in, "POST", "/asset-notes/{id}/pin",
             [&store, clock](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               // No body is read: store.flip_pin gets the id and the time, and its empty result
               // answers 404.
               auto note = store.flip_pin(caller.user_id(), *request.param("id"), clock());
               if (!note) return http::error_response(request, 404, "not_found", note_not_found);
               return http::json_response(200, note_json(*note));
             });

  routes.add(api::Access::signed_in, "DELETE", "/asset-notes/{id}",
             [&store](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               // The id is copied out so the 200 answer can echo it after removal. A false from
               // store.remove answers 404.
               std::string id = *request.param("id");
               if (!store.remove(caller.user_id(), id))
                 return http::error_response(request, 404, "not_found", note_not_found);
               return http::json_response(200, Json{{"id", id}, {"deleted", true}});
             });
}

}  // namespace vexa::server::notes
