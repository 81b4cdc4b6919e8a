/*
 * Registers the portfolio routes for signed-in callers: reading the default or a named portfolio,
 * listing, adding, editing and removing holdings, and listing and recording transactions, with the
 * analytics routes added at the end. Each handler checks its path ids first, then validates the
 * JSON body one field at a time with the rules from rules.hpp, and answers 400 at the first bad
 * field. Only after that does it call the store. Store calls always carry the caller's user id
 * next to the path ids, and a store Refusal becomes an HTTP error through refused. Successful
 * answers are built by the wire.hpp functions, which value holdings at the market clock.
 */
#include "portfolio/routes.hpp"

#include <algorithm>
#include <cctype>

#include "http/body.hpp"
#include "http/json.hpp"
#include "market/routes/support.hpp"
#include "portfolio/analytics_routes.hpp"
#include "portfolio/rules.hpp"
#include "portfolio/wire.hpp"
#include "util/clock.hpp"
#include "util/crypto.hpp"
#include "watchlists/rules.hpp"

namespace vexa::server::portfolio {

using http::Json;
using http::Request;
using http::Response;

namespace {

// Name given to the candidate portfolio that default_portfolio hands to the store.
constexpr std::string_view default_name = "My Portfolio";

// Each message pairs an English and a Spanish text, and error_response receives both.
constexpr text::Text portfolio_not_found{"Portfolio not found", "Cartera no encontrada"};
constexpr text::Text holding_not_found{"Holding not found", "Posición no encontrada"};
constexpr text::Text symbol_required{"symbol is required: the asset to add, such as AAPL",
                                     "symbol es obligatorio: el activo que se añade, como AAPL"};
constexpr text::Text bad_symbol{"symbol must be 1 to 24 letters, digits or . - = / ^",
                                "symbol debe tener de 1 a 24 letras, cifras o . - = / ^"};
constexpr text::Text bad_type{"type must be STOCK, CRYPTO, FOREX or COMMODITY",
                              "type debe ser STOCK, CRYPTO, FOREX o COMMODITY"};
constexpr text::Text wrong_type{"type does not match the asset: leave it out or use the asset's class",
                                "type no coincide con el activo: omítelo o usa la clase del activo"};
constexpr text::Text duplicate{
    "This asset is already in your portfolio. Edit its holding or record a transaction instead.",
    "Este activo ya está en tu cartera. Edita su posición o registra una operación."};
// The 500 in both texts is written out by hand and has to match max_holdings in rules.hpp.
constexpr text::Text too_many_holdings{"A portfolio holds at most 500 assets. Remove one to make room.",
                                       "Una cartera admite como máximo 500 activos. Quita uno para hacer sitio."};
// The 5000 in both texts is written out by hand and has to match max_transactions in rules.hpp.
constexpr text::Text too_many_transactions{
    "A portfolio keeps at most 5000 transactions. Remove a holding you no longer need.",
    "Una cartera guarda como máximo 5000 operaciones. Quita una posición que ya no necesites."};
// The 2000 in both texts has to match max_notes_chars, which read_notes enforces.
constexpr text::Text notes_too_long{"notes have at most 2000 characters",
                                    "las notas tienen como máximo 2000 caracteres"};
constexpr text::Text bad_side{"type must be BUY or SELL", "type debe ser BUY o SELL"};
constexpr text::Text date_required{"date is required, as YYYY-MM-DD", "date es obligatoria, como AAAA-MM-DD"};
constexpr text::Text bad_date{"date must be a real calendar date written YYYY-MM-DD",
                              "date debe ser una fecha real escrita AAAA-MM-DD"};
// Matches the lower bound that read_trade_date checks.
constexpr text::Text early_date{"date must be in 1900 or later", "date debe ser de 1900 o posterior"};
constexpr text::Text future_date{"date cannot be in the future", "date no puede estar en el futuro"};

// Maps a store Refusal to a status and an error code. not_found always gets the holding message,
// so a route whose not_found means a missing portfolio must handle that case before calling this,
// as POST /portfolio/{id}/holdings does. duplicate_symbol answers 409, and both limits answer 400.
Response refused(const Request& request, Refusal refusal) {
  switch (refusal) {
    case Refusal::not_found:
      return http::error_response(request, 404, "not_found", holding_not_found);
    case Refusal::duplicate_symbol:
      return http::error_response(request, 409, "duplicate_symbol", duplicate);
    case Refusal::too_many_holdings:
      return http::error_response(request, 400, "too_many_holdings", too_many_holdings);
    case Refusal::too_many_transactions:
      return http::error_response(request, 400, "too_many_transactions", too_many_transactions);
  }
  // Reached only when refusal holds a value outside the four enumerators handled above.
  return http::error_response(request, 500, "internal", http::errors::internal);
}

// 400 naming the field and what it must be.
Response amount_refused(const Request& request, std::string_view field, AmountProblem problem) {
  // Both texts are built from the field name exactly as the caller passed it. For example, field
  // "price" with too_large gives code "invalid_price" and the text "price can be at most
  // 1000000000". That number and the 8 decimals repeat the limits described for read_amount.
  std::string f(field);
  std::string en, es;
  switch (problem) {
    case AmountProblem::not_a_number:
      en = f + " must be a number", es = f + " debe ser un número";
      break;
    case AmountProblem::not_positive:
      en = f + " must be above 0", es = f + " debe ser mayor que 0";
      break;
    case AmountProblem::negative:
      en = f + " cannot be negative", es = f + " no puede ser negativo";
      break;
    case AmountProblem::too_large:
      en = f + " can be at most 1000000000", es = f + " puede ser como máximo 1000000000";
      break;
    case AmountProblem::too_precise:
      en = f + " can have at most 8 decimals", es = f + " puede tener como máximo 8 decimales";
      break;
  }
  return http::error_response(request, 400, "invalid_" + f, text::Text{en, es});
}

// Reads an amount field: nothing when absent (or null, or empty text, which the app sends for an empty
// box), else the checked value or the refusal.
std::variant<std::optional<Decimal>, Response> amount_field(const Request& request, const Json& body,
                                                            std::string_view field, bool positive) {
  auto it = body.find(std::string(field));
  // Null and empty text count as absent, so each caller decides what absence means: required
  // fields turn it into not_a_number, the optional cost and fees become Decimal(), and PATCH
  // leaves the member empty.
  if (it == body.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty()))
    return std::optional<Decimal>{};
  // Any other value goes to read_amount, so false, arrays and objects come back as not_a_number.
  auto amount = read_amount(*it, positive);
  if (auto* p = std::get_if<AmountProblem>(&amount)) return amount_refused(request, field, *p);
  return std::optional<Decimal>(std::get<Decimal>(amount));
}

// Reads "notes" through the same BodyReader as the route. An absent value gives an empty optional.
// More than max_notes_chars characters gives 400 notes_too_long. Otherwise the text is returned as
// read_notes gives it.
std::variant<std::optional<std::string>, Response> notes_field(const Request& request, http::BodyReader& reader) {
  auto raw = reader.text("notes");
  // A failed read shows up in reader.ok(), and reader.refusal() is the response for it.
  if (!reader.ok()) return reader.refusal();
  if (!raw) return std::optional<std::string>{};
  auto notes = read_notes(*raw);
  if (!notes) return http::error_response(request, 400, "notes_too_long", notes_too_long);
  return notes;
}

// Answers 200 with the portfolio and its holdings. All of the portfolio's transactions are read
// once so that holdings_json can find each holding's earliest BUY. Every holding is valued at the
// same market.now().
Response portfolio_json(market::MarketService& market, PortfolioStore& store, const std::string& user_id,
                        const Portfolio& p) {
  auto holdings = store.holdings(user_id, p.id);
  auto transactions = store.all_transactions(user_id, p.id);
  return http::json_response(200, Json{{"id", p.id},
                                       {"name", p.name},
                                       {"createdAt", util::iso8601(p.created_at)},
                                       {"holdings", holdings_json(market, holdings, transactions, market.now())}});
}

}  // namespace

// A new candidate, with a fresh random token, default_name and the market clock's time, is built
// on every call and given to the store. The store returns the portfolio to use, so a token is
// drawn even when the user already has a default.
Portfolio default_portfolio(PortfolioStore& store, const std::string& user_id, market::MarketService& market) {
  return store.default_portfolio(user_id,
                                 Portfolio{util::random_token(12), std::string(default_name), market.now_ms()});
}

// Handlers capture store and market by reference, so both must outlive the route table.
void add_routes(api::RouteTable& routes, PortfolioStore& store, market::MarketService& market) {
  routes.add(api::Access::signed_in, "GET", "/portfolio/default",
             [&store, &market](Request&, const api::Caller& caller) {
               Portfolio p = default_portfolio(store, caller.user_id(), market);
               return portfolio_json(market, store, caller.user_id(), p);
             });

  routes.add(api::Access::signed_in, "GET", "/portfolio/{id}",
             [&store, &market](Request& request, const api::Caller& caller) {
               // check_path_ids returns a response when a path id is unacceptable, and that
               // response is moved out as the answer.
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               // The lookup is keyed by the caller's user id. A portfolio that is not found under
               // that user answers 404 with the portfolio message.
               auto p = store.find(caller.user_id(), *request.param("id"));
               if (!p) return http::error_response(request, 404, "not_found", portfolio_not_found);
               return portfolio_json(market, store, caller.user_id(), *p);
             });

  routes.add(api::Access::signed_in, "GET", "/portfolio/{id}/holdings",
             [&store, &market](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
               std::string id = *request.param("id");
               // Checking the portfolio first makes an unknown id a 404 rather than whatever
               // holdings() returns for it.
               if (!store.find(caller.user_id(), id))
                 return http::error_response(request, 404, "not_found", portfolio_not_found);
               return http::json_response(200, holdings_json(market, store.holdings(caller.user_id(), id),
                                                             store.all_transactions(caller.user_id(), id),
                                                             market.now()));
             });

  routes.add(
      api::Access::signed_in, "POST", "/portfolio/{id}/holdings",
      [&store, &market](Request& request, const api::Caller& caller) {
        if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
        // with_json_body calls the inner handler only with a parsed JSON body, and the inner
        // handler's result becomes the answer.
        return http::with_json_body(request, [&](const Json& body) {
          http::BodyReader reader(request, body);
          // Both texts are read before one ok() check, so a bad value in either field is answered
          // by the reader's refusal.
          auto raw_symbol = reader.text("symbol");
          auto raw_type = reader.text("type");
          if (!reader.ok()) return reader.refusal();
          if (!raw_symbol || raw_symbol->empty())
            return http::error_response(request, 400, "symbol_required", symbol_required);
          // normalise_symbol yields nothing when the text fails its rules, and that is answered
          // with bad_symbol.
          auto symbol = watchlists::normalise_symbol(*raw_symbol);
          if (!symbol) return http::error_response(request, 400, "invalid_symbol", bad_symbol);
          std::optional<market::AssetClass> asset_class;
          // The type is optional. Empty text counts as absent, the same way it does for amounts.
          if (raw_type && !raw_type->empty()) {
            asset_class = market::parse_class(*raw_type);
            if (!asset_class) return http::error_response(request, 400, "invalid_type", bad_type);
          }
          // The lookup receives the optional class. An unknown symbol is answered by the market
          // routes' unknown_symbol helper.
          const market::Instrument* in = market::routes::lookup(market, *symbol, asset_class);
          if (!in) return market::routes::unknown_symbol(request, *symbol);
          // If the instrument found has a class other than the one asked for, the request gets 400
          // type_mismatch instead of a holding of the wrong class.
          if (asset_class && in->asset_class != *asset_class)
            return http::error_response(request, 400, "type_mismatch", wrong_type);

          // positive is true, so a quantity of 0 is refused. An absent quantity is reported as
          // not_a_number because a holding cannot be made without one.
          auto quantity = amount_field(request, body, "quantity", true);
          if (auto* r = std::get_if<Response>(&quantity)) return std::move(*r);
          auto& q = std::get<std::optional<Decimal>>(quantity);
          if (!q) return amount_refused(request, "quantity", AmountProblem::not_a_number);
          // The app names the average price `avgPrice` here; `avgCost` (the holdings' own name) is taken too.
          auto cost = amount_field(request, body, body.contains("avgPrice") ? "avgPrice" : "avgCost", false);
          // The cost is optional and may be 0. When absent it becomes Decimal() in the holding
          // below.
          if (auto* r = std::get_if<Response>(&cost)) return std::move(*r);
          auto notes = notes_field(request, reader);
          if (auto* r = std::get_if<Response>(&notes)) return std::move(*r);

          // The holding takes the instrument's own symbol and class name rather than the text
          // sent. It is stamped with the market clock, the clock its prices come from.
          Holding h{util::random_token(12),
                    in->symbol,
                    std::string(market::class_name(in->asset_class)),
                    *q,
                    std::get<std::optional<Decimal>>(cost).value_or(Decimal()),
                    std::get<std::optional<std::string>>(notes).value_or(""),
                    market.now_ms()};
          // A not_found from add_holding here means the portfolio is missing, so it is answered
          // with the portfolio message. Duplicates and the max_holdings limit go through refused.
          auto added = store.add_holding(caller.user_id(), *request.param("id"), h, max_holdings);
          if (auto* r = std::get_if<Refusal>(&added)) {
            if (*r == Refusal::not_found)
              return http::error_response(request, 404, "not_found", portfolio_not_found);
            return refused(request, *r);
          }
          // A new holding has no transactions yet, so the empty list makes firstBuyDate fall back
          // to its creation time.
          return http::json_response(201, holding_json(market, std::get<Holding>(added), {}, market.now()));
        });
      });

  // Every field is optional: a member of HoldingChange stays empty when its field is absent, null
  // or empty text. Only "avgCost" is read here, not the "avgPrice" that POST also accepts.
  routes.add(api::Access::signed_in, "PATCH", "/portfolio/{id}/holdings/{hid}",
             [&store, &market](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id", "hid"})) return std::move(*bad);
               return http::with_json_body(request, [&](const Json& body) {
                 http::BodyReader reader(request, body);
                 HoldingChange change;
                 // positive is true, so a quantity that is sent cannot be 0.
                 auto quantity = amount_field(request, body, "quantity", true);
                 if (auto* r = std::get_if<Response>(&quantity)) return std::move(*r);
                 change.quantity = std::get<std::optional<Decimal>>(quantity);
                 auto cost = amount_field(request, body, "avgCost", false);
                 if (auto* r = std::get_if<Response>(&cost)) return std::move(*r);
                 change.avg_cost = std::get<std::optional<Decimal>>(cost);
                 auto notes = notes_field(request, reader);
                 if (auto* r = std::get_if<Response>(&notes)) return std::move(*r);
                 change.notes = std::get<std::optional<std::string>>(notes);
                 std::string pid = *request.param("id");
                 // Any Refusal goes through refused, so a missing portfolio is also answered with
                 // the holding message here.
                 auto updated = store.update_holding(caller.user_id(), pid, *request.param("hid"), change);
                 if (auto* r = std::get_if<Refusal>(&updated)) return refused(request, *r);
                 // The transactions are read again so that firstBuyDate reflects the holding's BUY
                 // records.
                 return http::json_response(
                     200, holding_json(market, std::get<Holding>(updated),
                                       store.all_transactions(caller.user_id(), pid), market.now()));
               });
             });

  routes.add(api::Access::signed_in, "DELETE", "/portfolio/{id}/holdings/{hid}",
             [&store](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id", "hid"})) return std::move(*bad);
               std::string hid = *request.param("hid");
               // remove_holding reports only success or failure, so any failure is answered as a
               // missing holding.
               if (!store.remove_holding(caller.user_id(), *request.param("id"), hid))
                 return refused(request, Refusal::not_found);
               // The answer echoes the removed holding's id.
               return http::json_response(200, Json{{"id", hid}, {"deleted", true}});
             });

  routes.add(api::Access::signed_in, "GET", "/portfolio/{id}/holdings/{hid}/transactions",
             [&store](Request& request, const api::Caller& caller) {
               if (auto bad = http::check_path_ids(request, {"id", "hid"})) return std::move(*bad);
               auto list = store.transactions(caller.user_id(), *request.param("id"), *request.param("hid"));
               // An empty optional means the holding or portfolio was not found (404). An empty
               // list answers 200 with [].
               if (!list) return refused(request, Refusal::not_found);
               Json out = Json::array();
               for (const auto& t : *list) out.push_back(transaction_json(t));
               return http::json_response(200, out);
             });

  routes.add(
      api::Access::signed_in, "POST", "/portfolio/{id}/holdings/{hid}/transactions",
      [&store, &market](Request& request, const api::Caller& caller) {
        if (auto bad = http::check_path_ids(request, {"id", "hid"})) return std::move(*bad);
        return http::with_json_body(request, [&](const Json& body) {
          http::BodyReader reader(request, body);
          // The side arrives in the "type" field.
          auto raw_side = reader.text("type");
          auto raw_date = reader.text("date");
          if (!reader.ok()) return reader.refusal();
          std::string side_text = raw_side.value_or("");
          // Uppercasing accepts "sell" or "Buy". The cast to unsigned char keeps toupper defined
          // for bytes above 127.
          for (auto& c : side_text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          // An absent type becomes empty text and fails here with bad_side.
          if (side_text != "BUY" && side_text != "SELL")
            return http::error_response(request, 400, "invalid_type", bad_side);
          auto quantity = amount_field(request, body, "quantity", true);
          if (auto* r = std::get_if<Response>(&quantity)) return std::move(*r);
          auto& q = std::get<std::optional<Decimal>>(quantity);
          if (!q) return amount_refused(request, "quantity", AmountProblem::not_a_number);
          // price is required but may be 0, because positive is false.
          auto price = amount_field(request, body, "price", false);
          if (auto* r = std::get_if<Response>(&price)) return std::move(*r);
          auto& p = std::get<std::optional<Decimal>>(price);
          if (!p) return amount_refused(request, "price", AmountProblem::not_a_number);
          // fees are optional and default to Decimal() in the transaction below.
          auto fees = amount_field(request, body, "fees", false);
          if (auto* r = std::get_if<Response>(&fees)) return std::move(*r);
          if (!raw_date || raw_date->empty())
            return http::error_response(request, 400, "date_required", date_required);
          // today is the market clock's day, and read_trade_date allows date_slack_days past it.
          auto date = read_trade_date(*raw_date, market::day_of(market.now()));
          if (auto* problem = std::get_if<DateProblem>(&date)) {
            // Malformed and too early both use the code invalid_date with different texts. A
            // future date has its own code, future_date.
            switch (*problem) {
              case DateProblem::malformed:
                return http::error_response(request, 400, "invalid_date", bad_date);
              case DateProblem::too_early:
                return http::error_response(request, 400, "invalid_date", early_date);
              case DateProblem::in_future:
                return http::error_response(request, 400, "future_date", future_date);
            }
          }
          auto notes = notes_field(request, reader);
          if (auto* r = std::get_if<Response>(&notes)) return std::move(*r);

          std::string pid = *request.param("id"), hid = *request.param("hid");
          Side side = side_text == "SELL" ? Side::sell : Side::buy;
          // Only a sale is checked against the holding. A BUY is not compared with anything. A
          // holding id not found among the portfolio's holdings answers 404 before the store is
          // called.
          if (side == Side::sell) {
            // A sale is recorded against what is held: it cannot sell more than the holding's quantity.
            auto holdings = store.holdings(caller.user_id(), pid);
            auto it = std::find_if(holdings.begin(), holdings.end(), [&](const Holding& h) { return h.id == hid; });
            if (it == holdings.end()) return refused(request, Refusal::not_found);
            // The sale is compared with the holding's stored quantity. For example, with 10 held,
            // a sale of 12 answers 400 sell_exceeds_holding, naming 10 as the units held, via
            // quantity.text().
            if (*q > it->quantity) {
              std::string held = it->quantity.text();
              std::string en = "A sale cannot exceed the " + held + " units held";
              std::string es = "Una venta no puede superar las " + held + " unidades que tienes";
              return http::error_response(request, 400, "sell_exceeds_holding", text::Text{en, es});
            }
          }
          // The date stored is the text returned by read_trade_date, so a date-time that was sent
          // is kept as its YYYY-MM-DD day.
          Transaction t{util::random_token(12),
                        hid,
                        side,
                        *q,
                        *p,
                        std::get<std::optional<Decimal>>(fees).value_or(Decimal()),
                        std::get<std::string>(date),
                        std::get<std::optional<std::string>>(notes).value_or(""),
                        market.now_ms()};
          // The store applies the max_transactions limit per portfolio, and its refusals go
          // through refused.
          auto added = store.add_transaction(caller.user_id(), pid, t, max_transactions);
          if (auto* r = std::get_if<Refusal>(&added)) return refused(request, *r);
          return http::json_response(201, transaction_json(std::get<Transaction>(added)));
        });
      });

  // The analytics routes are added last, sharing the same store and market.
  add_analytics_routes(routes, store, market);
}

}  // namespace vexa::server::portfolio
