/*
 * Serves the brokerage and affiliate HTTP routes. Linking runs in order: POST /brokerage/register,
 * then /brokerage/connect-url issues a random token and stores its SHA-256 hash with a deadline.
 * The system browser then opens GET /brokerage/link/{token}, whose form posts back to the same
 * address, and that POST consumes the request and stores a Connection for the user. Status,
 * accounts, holdings, sync and disconnect read that Connection, while the accounts and positions
 * come from the fixed simulated-broker tables and are valued by the market service. The partner
 * routes read the partners file on every call and ignore the enabled switch.
 */
#include "brokerage/routes.hpp"

#include <map>
#include <set>

#include "brokerage/partners.hpp"
#include "brokerage/standin.hpp"
#include "http/body.hpp"
#include "http/json.hpp"
#include "market/data/format.hpp"
#include "portfolio/decimal.hpp"
#include "portfolio/routes.hpp"
#include "portfolio/valuation.hpp"
#include "portfolio/wire.hpp"
#include "util/crypto.hpp"
#include "web/html.hpp"

namespace vexa::server::brokerage {

using http::Json;
using http::Request;
using http::Response;
using portfolio::Decimal;

namespace {

constexpr std::string_view callback_link = "vexa://brokerage/callback";
// 15 × 60 × 1000 = 900000 ms, added to clock() when a link page is issued.
constexpr std::int64_t link_lifetime_ms = 15 * 60 * 1000;

constexpr text::Text disabled{"Brokerage links are not offered by this server",
                              "Este servidor no ofrece vínculos con brókeres"};
constexpr text::Text not_connected{"No brokerage account is linked", "No hay ninguna cuenta de bróker vinculada"};
constexpr text::Text not_registered{
    "Register with the brokerage service first (POST /brokerage/register)",
    "Regístrate primero en el servicio de brókeres (POST /brokerage/register)"};
constexpr text::Text connection_not_found{"Brokerage connection not found", "Conexión con el bróker no encontrada"};
constexpr text::Text bad_platform{"platform must be desktop, web or mobile",
                                  "platform debe ser desktop, web o mobile"};
constexpr text::Text partner_not_found{"Partner not found", "Socio no encontrado"};
constexpr text::Text slug_required{"slug is required", "slug es obligatorio"};
constexpr text::Text connected_note{"Positions of the simulated broker linked through the local stand-in.",
                                    "Posiciones del bróker simulado vinculado a través del sustituto local."};
constexpr text::Text link_title{"Link a brokerage account", "Vincular una cuenta de bróker"};
constexpr text::Text link_intro{
    "This local stand-in of the aggregation service links a simulated broker with two accounts (stocks and "
    "crypto). Nothing real is linked; the access is read-only.",
    "Este sustituto local del servicio de agregación vincula un bróker simulado con dos cuentas (acciones y "
    "cripto). No se vincula nada real; el acceso es de solo lectura."};
constexpr text::Text link_button{"Link Simulated Brokerage", "Vincular Simulated Brokerage"};
constexpr text::Text link_expired{
    "This link page has expired or was already used. Start again from Vexa Terminal with \"Connect a broker or "
    "exchange\".",
    "Esta página de vinculación ha caducado o ya se usó. Empieza de nuevo desde Vexa Terminal con \"Connect a "
    "broker or exchange\"."};
constexpr text::Text linked_title{"Account linked", "Cuenta vinculada"};
constexpr text::Text linked_text{"Return to Vexa Terminal to see your positions.",
                                 "Vuelve a Vexa Terminal para ver tus posiciones."};
constexpr text::Text open_app{"Open Vexa Terminal", "Abrir Vexa Terminal"};

// When linking is switched off, the JSON routes answer 404 with the code brokerage_disabled, as
// though they did not exist.
Response refuse_disabled(const Request& request) {
  return http::error_response(request, 404, "brokerage_disabled", disabled);
}

// accountCount is the size of the fixed account table, so it is the same for every connection.
// lastSyncedAt is formatted from the stored milliseconds.
Json status_json(const Connection& c) {
  return {{"connected", true},
          {"connectionId", c.id},
          {"broker", c.broker},
          {"lastSyncedAt", util::iso8601(c.last_synced_at)},
          {"accountCount", standin_accounts().size()}};
}

// Account ids join the connection id and the suffix: connection "abc" gives "abc-individual" and
// "abc-crypto". positions_json builds accountId the same way, so the two ids match.
Json accounts_json(const Connection& c) {
  Json out = Json::array();
  for (const auto& a : standin_accounts())
    out.push_back({{"id", c.id + "-" + a.suffix},
                   {"brokerName", a.broker_name},
                   {"name", a.name},
                   {"type", a.type},
                   {"currency", "USD"}});
  return out;
}

// The linked positions valued now, and their total in dollars.
Json positions_json(market::MarketService& market, const Connection& c, Decimal& total) {
  // Maps each suffix to its account, so each position can name its broker.
  std::map<std::string, const StandinAccount*> accounts;
  for (const auto& a : standin_accounts()) accounts[a.suffix] = &a;
  Json out = Json::array();
  auto now = market.now();
  for (const auto& p : standin_positions()) {
    const market::Instrument* in = market.catalogue().find(p.symbol);
    // A position whose symbol the catalogue lacks is left out of both the list and the total.
    if (!in) continue;
    Decimal quantity = *Decimal::parse(p.quantity);
    // The price is the simulated quote at market.now(), passed through market::format::price
    // before it becomes a Decimal.
    Decimal price = Decimal::from_double(market::format::price(market.quote(*in, now).snap.price));
    auto f = portfolio::value_position(quantity, *Decimal::parse(p.cost), price);
    // total is added to, not assigned, so the caller must pass a fresh Decimal.
    total += f.market_value;
    out.push_back({{"brokerName", accounts[p.account_suffix]->broker_name},
                   {"accountId", c.id + "-" + p.account_suffix},
                   {"symbol", in->symbol},
                   {"name", in->name},
                   {"quantity", quantity.to_double()},
                   {"valueNative", f.market_value.to_double()},
                   {"currency", in->currency},
                   {"openPnl", f.unrealized_pl.to_double()}});
  }
  return out;
}

// The form posts back to the same token address. Showing this page does not use up the link
// request; only the POST does. The token is escaped because it comes from the request path.
Response link_page(const Request& request, const std::string& token) {
  text::Lang lang = request.lang();
  std::string html = "<p>" + web::escape(link_intro.in(lang)) + "</p><form method=\"post\" action=\"/brokerage/link/" +
                     web::escape(token) + "\"><button type=\"submit\">" + web::escape(link_button.in(lang)) +
                     "</button></form>";
  return web::page(200, lang, link_title.in(lang), html);
}

// Every failed link attempt gets this same 404 page: linking off, a malformed token, an unknown or
// expired token, or one already used.
Response expired_page(const Request& request) {
  text::Lang lang = request.lang();
  return web::page(404, lang, link_title.in(lang), "<p class=\"error\">" + web::escape(link_expired.in(lang)) + "</p>");
}

}  // namespace

void add_routes(api::RouteTable& routes, BrokerageStore& store, portfolio::PortfolioStore& portfolios,
                market::MarketService& market, const util::Clock& clock, const Settings& settings) {
  // The routes capture this copy, so the switch is fixed once the routes are added.
  bool enabled = settings.enabled;

  // Answers even when linking is off, so a client can learn whether to offer it.
  routes.add(api::Access::signed_in, "GET", "/brokerage/feature",
             [enabled](Request&, const api::Caller&) { return http::json_response(200, Json{{"enabled", enabled}}); });

  routes.add(api::Access::signed_in, "POST", "/brokerage/register",
             [&store, clock, enabled](Request& request, const api::Caller& caller) {
               if (!enabled) return refuse_disabled(request);
               store.register_user(caller.user_id(), clock());
               return http::json_response(200, Json{{"registered", true}});
             });

  routes.add(api::Access::signed_in, "POST", "/brokerage/connect-url",
             [&store, clock, enabled, public_url = settings.public_url](Request& request, const api::Caller& caller) {
               if (!enabled) return refuse_disabled(request);
               auto parsed = http::parse_json_object(request);
               if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(refusal->response);
               http::BodyReader reader(request, std::get<Json>(parsed));
               auto platform = reader.text("platform");
               // `broker` and `reconnect` are accepted; the stand-in has one broker and links afresh.
               reader.text("broker");
               reader.boolean("reconnect");
               if (!reader.ok()) return reader.refusal();
               // platform is optional. When absent it passes; when present it must be one of the
               // three values.
               if (platform && *platform != "desktop" && *platform != "web" && *platform != "mobile")
                 return http::error_response(request, 400, "invalid_platform", bad_platform);
               // An unregistered caller gets 409, with a message naming the registration route.
               if (!store.registered(caller.user_id()))
                 return http::error_response(request, 409, "not_registered", not_registered);
               // The raw token leaves the server only inside redirectURI. The store keeps its
               // SHA-256, and both link routes below hash the path token the same way before
               // looking it up.
               std::string token = util::random_token(32);
               store.add_link_request(caller.user_id(), util::sha256(token), clock() + link_lifetime_ms);
               return http::json_response(200, Json{{"redirectURI", public_url + "/brokerage/link/" + token}});
             });

  // The stand-in's link page, opened in the system browser: its address is the only credential.
  routes.add(api::Access::open, "GET", "/brokerage/link/{token}", [&store, clock, enabled](Request& request) {
    std::string token = request.param("token").value_or("");
    // The 128-byte cap refuses oversized path segments before hashing. link_request_open only
    // checks the request and leaves it pending, so the page can be reloaded.
    if (!enabled || token.empty() || token.size() > 128 || !store.link_request_open(util::sha256(token), clock()))
      return expired_page(request);
    return link_page(request, token);
  });

  routes.add(api::Access::open, "POST", "/brokerage/link/{token}", [&store, clock, enabled](Request& request) {
    std::string token = request.param("token").value_or("");
    if (!enabled || token.empty() || token.size() > 128) return expired_page(request);
    std::int64_t now = clock();
    // take_link_request checks the deadline and consumes the request in one call, so a second POST
    // with the same token gets the expired page.
    auto user = store.take_link_request(util::sha256(token), now);
    if (!user) return expired_page(request);
    // Each link gets a fresh random_token(12) id, with created_at and last_synced_at both set to
    // the same now.
    store.connect(*user, Connection{util::random_token(12), standin_broker, now, now});
    text::Lang lang = request.lang();
    Response r = web::page(303, lang, linked_title.in(lang),
                           "<p>" + web::escape(linked_text.in(lang)) + "</p><p><a href=\"" +
                               std::string(callback_link) + "\">" + web::escape(open_app.in(lang)) + "</a></p>");
    r.headers.set("Location", std::string(callback_link));
    return r;
  });

  routes.add(api::Access::signed_in, "GET", "/brokerage/status",
             [&store, enabled](Request& request, const api::Caller& caller) {
               if (!enabled) return refuse_disabled(request);
               auto c = store.connection(caller.user_id());
               if (!c) return http::error_response(request, 404, "not_connected", not_connected);
               return http::json_response(200, status_json(*c));
             });

  routes.add(api::Access::signed_in, "GET", "/brokerage/accounts",
             [&store, enabled](Request& request, const api::Caller& caller) {
               if (!enabled) return refuse_disabled(request);
               auto c = store.connection(caller.user_id());
               if (!c) return http::error_response(request, 404, "not_connected", not_connected);
               return http::json_response(200, Json{{"accounts", accounts_json(*c)}});
             });

  routes.add(api::Access::signed_in, "GET", "/brokerage/holdings",
             [&store, &portfolios, &market, enabled](Request& request, const api::Caller& caller) {
               if (!enabled) return refuse_disabled(request);
               text::Lang lang = request.lang();
               // Having no link is not an error here: accounts and positions stay empty arrays,
               // and the manual holdings are still returned.
               auto c = store.connection(caller.user_id());
               Decimal total;
               Json accounts = Json::array(), positions = Json::array();
               std::set<std::string> linked;
               if (c) {
                 accounts = accounts_json(*c);
                 positions = positions_json(market, *c, total);
                 // Only valued positions give symbols here, so a linked symbol that is missing
                 // from the catalogue never counts as a duplicate.
                 for (const auto& p : positions) linked.insert(p["symbol"].get<std::string>());
               }
               auto p = portfolio::default_portfolio(portfolios, caller.user_id(), market);
               auto holdings = portfolios.holdings(caller.user_id(), p.id);
               Json manual = Json::array();
               Json duplicates = Json::array();
               auto now = market.now();
               for (const auto& h : holdings) {
                 // Each holding is valued through portfolio::holding_json. Only some of its fields
                 // are copied, and marketValue is renamed to currentValue.
                 Json valued = portfolio::holding_json(market, h, {}, now);
                 manual.push_back({{"portfolioName", p.name},
                                   {"symbol", h.symbol},
                                   {"name", valued["name"]},
                                   {"quantity", valued["quantity"]},
                                   {"avgCost", valued["avgCost"]},
                                   {"currentValue", valued["marketValue"]},
                                   {"valuationPending", false}});
                 // A manual holding whose symbol is also a linked position goes into duplicates,
                 // which flags an asset counted in both places.
                 if (linked.contains(h.symbol)) duplicates.push_back(h.symbol);
               }
               Json out{{"baseCurrency", "USD"},
                        {"connected", {{"accounts", accounts}, {"positions", positions}, {"valueBase", total.to_double()}}},
                        {"manual", {{"holdings", manual}}},
                        {"duplicates", duplicates}};
               // The note appears only when a link exists.
               if (c) out["note"] = std::string(connected_note.in(lang));
               return http::json_response(200, out);
             });

  routes.add(api::Access::signed_in, "POST", "/brokerage/sync",
             [&store, clock, enabled](Request& request, const api::Caller& caller) {
               if (!enabled) return refuse_disabled(request);
               // synced returns false when there is no link, which becomes a 404. On success the
               // connection is read again so the reply shows the new lastSyncedAt.
               if (!store.synced(caller.user_id(), clock()))
                 return http::error_response(request, 404, "not_connected", not_connected);
               return http::json_response(200, status_json(*store.connection(caller.user_id())));
             });

  routes.add(api::Access::signed_in, "DELETE", "/brokerage/connections/{connectionId}",
             [&store, enabled](Request& request, const api::Caller& caller) {
               if (!enabled) return refuse_disabled(request);
               // The path id is checked before use, and any refusal the check builds is returned
               // unchanged.
               if (auto bad = http::check_path_ids(request, {"connectionId"})) return std::move(*bad);
               std::string id = *request.param("connectionId");
               // disconnect is looked up under the caller's own user id, so the id of another
               // user's link gives a 404.
               if (!store.disconnect(caller.user_id(), id))
                 return http::error_response(request, 404, "not_found", connection_not_found);
               return http::json_response(200, Json{{"id", id}, {"deleted", true}});
             });

  // Partners are the operator's list whether or not linking is offered. `geo` is accepted and, with one
  // list for every region, changes nothing.
  routes.add(api::Access::signed_in, "GET", "/affiliate/partners",
             [file = settings.partners_file](Request&, const api::Caller&) {
               // The list leaves out each partner's url; a client gets it only through
               // /affiliate/click for one slug.
               Json out = Json::array();
               for (const auto& p : read_partners(file))
                 out.push_back({{"slug", p.slug},
                                {"displayName", p.display_name},
                                {"assetClass", p.asset_class},
                                {"disclosure", p.disclosure}});
               return http::json_response(200, out);
             });

  routes.add(api::Access::signed_in, "POST", "/affiliate/click",
             [file = settings.partners_file](Request& request, const api::Caller&) {
               auto parsed = http::parse_json_object(request);
               if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(refusal->response);
               http::BodyReader reader(request, std::get<Json>(parsed));
               auto slug = reader.text("slug");
               // surface and geo are read and then discarded.
               reader.text("surface");
               reader.text("geo");
               if (!reader.ok()) return reader.refusal();
               // An absent slug and an empty slug both get slug_required.
               if (!slug || slug->empty()) return http::error_response(request, 400, "slug_required", slug_required);
               // The file is read again here, so a partner removed after the list was fetched
               // answers 404. parse_partners drops later duplicates, so only the first valid entry
               // with a slug can match.
               for (const auto& p : read_partners(file))
                 if (p.slug == *slug) return http::json_response(200, Json{{"url", p.url}});
               return http::error_response(request, 404, "not_found", partner_not_found);
             });
}

}  // namespace vexa::server::brokerage
