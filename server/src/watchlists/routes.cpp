/*
 * Registers the signed-in HTTP routes for a user's watchlists, their items and their folder tree,
 * each scoped to caller.user_id(). Handlers check path ids and JSON bodies here and leave limits
 * and storage rules to WatchlistStore. The store's Refusal values become HTTP errors through
 * refused. The GET list routes lazily give a user who has no list a first list named Main. Answers
 * are built with watchlist_json, item_json and folder_json, and the first two also receive a
 * market.now() reading.
 */
#include "watchlists/routes.hpp"

#include "http/body.hpp"
#include "http/json.hpp"
#include "market/routes/support.hpp"
#include "util/crypto.hpp"
#include "watchlists/rules.hpp"
#include "watchlists/wire.hpp"

namespace vexa::server::watchlists {

using http::Json;
using http::Request;
using http::Response;

namespace {

constexpr std::string_view first_list_name = "Main";

// Every message is a pair of English and Spanish texts, handed to http::error_response together
// with the request.
constexpr text::Text list_not_found{"Watchlist not found", "Lista no encontrada"};
constexpr text::Text item_not_found{"Watchlist item not found", "Elemento de la lista no encontrado"};
constexpr text::Text name_required{"Watchlist name is required", "El nombre de la lista es obligatorio"};
constexpr text::Text name_too_long{"Watchlist names have at most 60 characters",
                                   "Los nombres de lista tienen como máximo 60 caracteres"};
constexpr text::Text name_control{"Watchlist names cannot contain control characters",
                                  "Los nombres de lista no pueden contener caracteres de control"};
constexpr text::Text last_list{"Cannot delete the last watchlist", "No se puede borrar la última lista"};
constexpr text::Text too_many_lists{"You can keep at most 50 watchlists. Delete one to make room.",
                                    "Puedes tener como máximo 50 listas. Borra una para hacer sitio."};
constexpr text::Text too_many_items{
    "A watchlist holds at most 1000 symbols. Remove some or use another list.",
    "Una lista admite como máximo 1000 símbolos. Quita algunos o usa otra lista."};
constexpr text::Text bad_symbol{"symbol must be 1 to 24 letters, digits or . - = / ^",
                                "symbol debe tener de 1 a 24 letras, cifras o . - = / ^"};
constexpr text::Text bad_type{"type must be STOCK, CRYPTO, FOREX or COMMODITY",
                              "type debe ser STOCK, CRYPTO, FOREX o COMMODITY"};
constexpr text::Text folders_required{"The body needs \"folders\", a list of folders",
                                      "El cuerpo necesita \"folders\", una lista de carpetas"};

// Maps each store refusal to a status and code: not_found gives 404, duplicate_name and
// last_watchlist give 409, and the two limits give 400. A value outside the switch falls through
// to 500. Only duplicate_name uses `name`, which the create and rename routes pass from body_name.
Response refused(const Request& request, Refusal refusal, const std::string& name = {}) {
  switch (refusal) {
    case Refusal::not_found:
      return http::error_response(request, 404, "not_found", list_not_found);
    case Refusal::duplicate_name: {
      // The client shows this text as it stands.
      std::string en = "Watchlist \"" + name + "\" already exists";
      std::string es = "La lista \"" + name + "\" ya existe";
      return http::error_response(request, 409, "duplicate_name", text::Text{en, es});
    }
    case Refusal::last_watchlist:
      return http::error_response(request, 409, "last_watchlist", last_list);
    case Refusal::too_many_watchlists:
      return http::error_response(request, 400, "too_many_watchlists", too_many_lists);
    case Refusal::too_many_items:
      return http::error_response(request, 400, "too_many_items", too_many_items);
  }
  return http::error_response(request, 500, "internal", http::errors::internal);
}

// The body's `name`, trimmed and checked; or the answer refusing it.
std::variant<std::string, Response> body_name(const Request& request, const Json& body) {
  http::BodyReader reader(request, body);
  auto raw = reader.text("name");
  // If the reader has objected, its own refusal is returned. A name that is simply absent, with no
  // objection, gives name_required below.
  if (!reader.ok()) return reader.refusal();
  if (!raw) return http::error_response(request, 400, "name_required", name_required);
  // read_name returns either the accepted name or a NameProblem, and each problem is answered with
  // its own code.
  auto name = read_name(*raw);
  if (auto* problem = std::get_if<NameProblem>(&name)) {
    switch (*problem) {
      case NameProblem::empty:
        return http::error_response(request, 400, "name_required", name_required);
      case NameProblem::too_long:
        return http::error_response(request, 400, "name_too_long", name_too_long);
      case NameProblem::control_character:
        return http::error_response(request, 400, "invalid_name", name_control);
    }
  }
  return std::get<std::string>(std::move(name));
}

Response folder_refusal(const Request& request, const FolderProblem& p) {
  using Kind = FolderProblem::Kind;
  // A body whose folders value is not a list, or holds too many folders, is refused as a whole;
  // every other problem names one folder.
  if (p.kind == Kind::not_a_list)
    return http::error_response(request, 400, "invalid_folders", folders_required);
  if (p.kind == Kind::too_many) {
    // max_folders is written into both texts, so the message follows the constant.
    std::string en = "At most " + std::to_string(max_folders) + " folders can be kept";
    std::string es = "Se pueden guardar como máximo " + std::to_string(max_folders) + " carpetas";
    return http::error_response(request, 400, "too_many_folders", text::Text{en, es});
  }
  std::string en_what, es_what;
  switch (p.kind) {
    case Kind::not_an_object:
      en_what = "is not an object", es_what = "no es un objeto";
      break;
    case Kind::bad_id:
      en_what = "needs an id of 1 to 100 letters, digits, - or _",
      es_what = "necesita un id de 1 a 100 letras, cifras, - o _";
      break;
    case Kind::duplicate_id:
      en_what = "repeats the id of an earlier folder", es_what = "repite el id de una carpeta anterior";
      break;
    case Kind::bad_name:
      en_what = "needs a name of 1 to 100 characters without control characters",
      es_what = "necesita un nombre de 1 a 100 caracteres sin caracteres de control";
      break;
    case Kind::bad_parent:
      en_what = "has a parentId that is not a folder id",
      es_what = "tiene un parentId que no es un id de carpeta";
      break;
    case Kind::missing_parent:
      en_what = "names a parent folder that is not in the list",
      es_what = "nombra una carpeta padre que no está en la lista";
      break;
    case Kind::cycle:
      en_what = "is inside its own sub-folders", es_what = "está dentro de sus propias subcarpetas";
      break;
    case Kind::too_deep:
      en_what = "is nested deeper than " + std::to_string(max_folder_depth) + " levels",
      es_what = "está anidada a más de " + std::to_string(max_folder_depth) + " niveles";
      break;
    case Kind::bad_expanded:
      en_what = "has an expanded that is not true or false",
      es_what = "tiene un expanded que no es true ni false";
      break;
    case Kind::bad_symbols:
      en_what = "needs symbols as a list of symbols (1 to 24 letters, digits or . - = / ^)",
      es_what = "necesita symbols como una lista de símbolos (de 1 a 24 letras, cifras o . - = / ^)";
      break;
    case Kind::too_many_symbols:
      en_what = "holds more than " + std::to_string(max_folder_symbols) + " symbols",
      es_what = "tiene más de " + std::to_string(max_folder_symbols) + " símbolos";
      break;
    default:
      break;
  }
  // p.index is zero-based, so a cycle at index 2 reads "Folder 3 is inside its own sub-folders".
  std::string n = std::to_string(p.index + 1);
  std::string en = "Folder " + n + " " + en_what;
  std::string es = "La carpeta " + n + " " + es_what;
  return http::error_response(request, 400, "invalid_folder", text::Text{en, es});
}

// A user without any list gets "Main" the first time their lists are read.
void ensure_a_list(WatchlistStore& store, const std::string& user_id, const util::Clock& clock) {
  // The id is a random token of 12 bytes, which is 16 characters, and the time is the clock's
  // millisecond reading.
  store.create_if_none(user_id, Watchlist{util::random_token(12), std::string(first_list_name), clock(), {}});
}

}  // namespace

// store and market are captured by reference, so both must outlive the route table; clock is
// copied into each lambda that needs it.
void add_routes(api::RouteTable& routes, WatchlistStore& store, market::MarketService& market,
                util::Clock clock) {
  routes.add(api::Access::signed_in, "GET", "/watchlists/all",
             [&store, &market, clock](Request&, const api::Caller& caller) {
               // After ensure_a_list the lists are read again from the store rather than built
               // here, so the answer shows what the store actually holds.
               auto lists = store.all(caller.user_id());
               if (lists.empty()) {
                 ensure_a_list(store, caller.user_id(), clock);
                 lists = store.all(caller.user_id());
               }
               // A single market.now() reading serves every list in the answer.
               auto now = market.now();
               Json out = Json::array();
               for (const auto& list : lists) out.push_back(watchlist_json(market, list, now));
               return http::json_response(200, out);
             });

  routes.add(api::Access::signed_in, "GET", "/watchlists/default",
             [&store, &market, clock](Request& request, const api::Caller& caller) {
               // store.first gives the list this route answers with; when it is empty, the same
               // lazy creation of Main as in /watchlists/all runs.
               auto list = store.first(caller.user_id());
               if (!list) {
                 ensure_a_list(store, caller.user_id(), clock);
                 list = store.first(caller.user_id());
               }
               // This is reached only if the store still has no list after ensure_a_list.
               if (!list) return http::error_response(request, 404, "not_found", list_not_found);
               return http::json_response(200, watchlist_json(market, *list, market.now()));
             });

  routes.add(api::Access::signed_in, "POST", "/watchlists",
             [&store, &market, clock](Request& request, const api::Caller& caller) {
               // with_json_body hands the parsed body to the lambda, and the Response the lambda
               // returns becomes the route's answer.
               return http::with_json_body(request, [&](const Json& body) {
                 auto name = body_name(request, body);
                 // A Response in the variant is body_name's refusal and is returned unchanged.
                 if (auto* refusal = std::get_if<Response>(&name)) return std::move(*refusal);
                 const auto& n = std::get<std::string>(name);
                 // The store enforces max_watchlists. Any refusal carries n, so a duplicate name
                 // is quoted back to the client.
                 auto made = store.create(caller.user_id(), Watchlist{util::random_token(12), n, clock(), {}},
                                          max_watchlists);
                 if (auto* r = std::get_if<Refusal>(&made)) return refused(request, *r, n);
                 return http::json_response(201,
                                            watchlist_json(market, std::get<Watchlist>(made), market.now()));
               });
             });

  routes.add(api::Access::signed_in, "PATCH", "/watchlists/{id}",
             [&store, &market](Request& request, const api::Caller& caller) {
               // Path ids are checked first, so the later dereference of request.param("id") reads
               // an id that passed http::check_path_ids.
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               return http::with_json_body(request, [&](const Json& body) {
                 auto name = body_name(request, body);
                 if (auto* refusal = std::get_if<Response>(&name)) return std::move(*refusal);
                 const auto& n = std::get<std::string>(name);
                 // The answer is built from the Watchlist that rename returns, not from a copy
                 // made here.
                 auto renamed = store.rename(caller.user_id(), *request.param("id"), n);
                 if (auto* r = std::get_if<Refusal>(&renamed)) return refused(request, *r, n);
                 return http::json_response(
                     200, watchlist_json(market, std::get<Watchlist>(renamed), market.now()));
               });
             });

  routes.add(api::Access::signed_in, "DELETE", "/watchlists/{id}",
             [&store](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               std::string id = *request.param("id");
               // An empty optional means the list was removed. Any Refusal goes through refused
               // without a name.
               if (auto r = store.remove(caller.user_id(), id)) return refused(request, *r);
               return http::json_response(200, Json{{"id", id}, {"deleted", true}});
             });

  routes.add(api::Access::signed_in, "POST", "/watchlists/{id}/items",
             [&store, &market, clock](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               return http::with_json_body(request, [&](const Json& body) {
                 // Both fields are read before reader.ok() is checked once, and any refusal the
                 // reader holds is returned before the symbol checks run.
                 http::BodyReader reader(request, body);
                 auto raw_symbol = reader.text("symbol");
                 auto raw_type = reader.text("type");
                 if (!reader.ok()) return reader.refusal();
                 // A missing symbol and one that normalise_symbol rejects both give
                 // invalid_symbol.
                 auto symbol = raw_symbol ? normalise_symbol(*raw_symbol) : std::nullopt;
                 if (!symbol) return http::error_response(request, 400, "invalid_symbol", bad_symbol);
                 std::optional<market::AssetClass> asset_class;
                 // type is optional: when it is absent or empty, no class is passed to the lookup.
                 if (raw_type && !raw_type->empty()) {
                   asset_class = market::parse_class(*raw_type);
                   if (!asset_class) return http::error_response(request, 400, "invalid_type", bad_type);
                 }
                 // Stored in the catalogue's spelling, so "btc" and "BTC-USD" are one entry of a list.
                 const market::Instrument* in = market::routes::lookup(market, *symbol, asset_class);
                 // An unknown symbol is answered with the market routes' own refusal.
                 if (!in) return market::routes::unknown_symbol(request, *symbol);
                 // The item takes both its symbol and its class name from the catalogue entry, not
                 // from the caller's text. It also gets a random 12-byte id and the clock's time.
                 Item item{util::random_token(12), in->symbol,
                           std::string(market::class_name(in->asset_class)), clock()};
                 // The store enforces max_items for the list.
                 auto added = store.add_item(caller.user_id(), *request.param("id"), item, max_items);
                 if (auto* r = std::get_if<Refusal>(&added)) return refused(request, *r);
                 const auto& a = std::get<AddedItem>(added);
                 // The status is 201 when the store created an entry and 200 otherwise. The body
                 // is built from a.item, the store's entry, not from the local item.
                 return http::json_response(a.created ? 201 : 200, item_json(market, a.item, market.now()));
               });
             });

  routes.add(api::Access::signed_in, "DELETE", "/watchlists/{id}/items/{itemId}",
             [&store](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id", "itemId"})) return std::move(*bad);
               std::string item_id = *request.param("itemId");
               // Any false result from remove_item, whichever of the list or the item is missing,
               // is reported as item not found.
               if (!store.remove_item(caller.user_id(), *request.param("id"), item_id))
                 return http::error_response(request, 404, "not_found", item_not_found);
               return http::json_response(200, Json{{"id", item_id}, {"deleted", true}});
             });

  routes.add(api::Access::signed_in, "GET", "/watchlists/folders",
             [&store](Request&, const api::Caller& caller) {
               Json out = Json::array();
               // Unlike the list routes, this route creates nothing for a user who has no folders.
               for (const auto& f : store.folders(caller.user_id())) out.push_back(folder_json(f));
               return http::json_response(200, out);
             });

  routes.add(api::Access::signed_in, "PUT", "/watchlists/folders",
             [&store](Request& request, const api::Caller& caller) {
               return http::with_json_body(request, [&](const Json& body) {
                 auto list = body.find("folders");
                 // Only the presence of folders is checked here; its shape and each folder in it
                 // are checked by read_folders.
                 if (list == body.end())
                   return http::error_response(request, 400, "invalid_folders", folders_required);
                 auto folders = read_folders(*list);
                 if (auto* problem = std::get_if<FolderProblem>(&folders))
                   return folder_refusal(request, *problem);
                 // The whole folder tree is replaced at once, and the answer is read back from the
                 // store rather than echoing the body.
                 store.replace_folders(caller.user_id(), std::get<std::vector<Folder>>(folders));
                 Json out = Json::array();
                 for (const auto& f : store.folders(caller.user_id())) out.push_back(folder_json(f));
                 return http::json_response(200, out);
               });
             });
}

}  // namespace vexa::server::watchlists
