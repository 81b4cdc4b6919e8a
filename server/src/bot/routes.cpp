/*
 * Registers the admin-only bot read endpoints: the portfolio list, and for one portfolio its
 * summary, positions, paged trades, a single trade, the performance series and the metrics.
 * Handlers check their query text first, then go through with_portfolio, which runs catch_up and
 * loads the portfolio. They build JSON from the store, the desk's price source and the desk's
 * clock.
 */
#include "bot/routes.hpp"

#include <cmath>

#include "bot/figures.hpp"
#include "bot/wire.hpp"
#include "http/body.hpp"
#include "http/json.hpp"
#include "http/query.hpp"
#include "text/text.hpp"

namespace vexa::server::bot {

using http::Json;
using http::Request;
using http::Response;

namespace {

// The default and upper bound given to the limit reader for trade pages.
constexpr int default_page = 50;
constexpr int max_page = 200;

constexpr text::Text portfolio_not_found{"Bot portfolio not found", "Cartera del bot no encontrada"};
constexpr text::Text trade_not_found{"Trade not found", "Operación no encontrada"};
constexpr text::Text bad_cursor{"cursor is not one this server gave: start again without it",
                                "cursor no es uno dado por este servidor: empieza de nuevo sin él"};
constexpr text::Text bad_status{"status must be OPEN or CLOSED", "status debe ser OPEN o CLOSED"};
constexpr text::Text bad_side{"side must be BUY or SELL", "side debe ser BUY o SELL"};
constexpr text::Text bad_period{"period must be 1W, 1M, 3M, YTD, 1Y or ALL",
                                "period debe ser 1W, 1M, 3M, YTD, 1Y o ALL"};

// Runs what fell due, then answers about the portfolio in the address (404 when there is none).
template <typename F>
Response with_portfolio(BotDesk& desk, const Request& request, F f) {
  // Path ids are checked before any work, so a malformed id is answered without running the bots.
  if (auto bad = http::check_path_ids(request, {"id"})) return std::move(*bad);
  desk.catch_up();
  auto p = desk.store().portfolio(request.param("id").value_or(""));
  if (!p) return http::error_response(request, 404, "not_found", portfolio_not_found);
  return f(*p);
}

// Values the portfolio at the desk's current clock through nav_at and the desk's price source.
double nav_now(BotDesk& desk, const BotPortfolio& p, const std::vector<BotTrade>& open) {
  return nav_at(p, open, desk.price(), desk.now());
}

Json summary(BotDesk& desk, const BotPortfolio& p) {
  double nav = nav_now(desk, p, desk.store().open_trades(p.id));
  // The YTD figure uses the NAV just computed as its end value and the stored history for its
  // base.
  return summary_json(p, nav, ytd_return_pct(desk.store().nav_history(p.id), p.initial_nav, nav, desk.now()));
}

// The stored daily history between the start (the initial NAV) and the present.
std::vector<NavPoint> history_to_now(BotDesk& desk, const BotPortfolio& p) {
  // The stored snapshots are extended only in the returned copy; nothing is written back.
  auto history = desk.store().nav_history(p.id);
  const Profile* profile = profile_for(p.id);
  market::Seconds now = desk.now();
  // An inception point with the initial NAV is prepended when no snapshot reaches back to
  // inception; an unknown benchmark price becomes 0, which the return figures skip or treat as no
  // base.
  if (profile && (history.empty() || history.front().at > p.inception_at))
    history.insert(history.begin(), NavPoint{p.inception_at, p.initial_nav,
                                             desk.price()(profile->benchmark, p.inception_at / 1000).value_or(0)});
  // A live point at now is appended when the last snapshot is older; when no profile matches the
  // id, the history is returned as stored.
  if (profile && (history.empty() || history.back().at < now * 1000))
    history.push_back(NavPoint{now * 1000, nav_now(desk, p, desk.store().open_trades(p.id)),
                               desk.price()(profile->benchmark, now).value_or(0)});
  return history;
}

}  // namespace

void add_routes(api::RouteTable& routes, BotDesk& desk) {
  routes.add(api::Access::admin, "GET", "/bot/portfolios", [&desk](Request&) {
    desk.catch_up();
    Json list = Json::array();
    // catch_up runs once for the whole list, and summary then values each portfolio at the desk's
    // clock.
    for (const auto& p : desk.store().portfolios()) list.push_back(summary(desk, p));
    return http::json_response(200, list);
  });

  routes.add(api::Access::admin, "GET", "/bot/portfolio/{id}/summary", [&desk](Request& request) {
    return with_portfolio(desk, request,
                          [&](const BotPortfolio& p) { return http::json_response(200, summary(desk, p)); });
  });

  routes.add(api::Access::admin, "GET", "/bot/portfolio/{id}/positions", [&desk](Request& request) {
    return with_portfolio(desk, request, [&](const BotPortfolio& p) {
      auto open = desk.store().open_trades(p.id);
      market::Seconds now = desk.now();
      double nav = nav_at(p, open, desk.price(), now);
      Json list = Json::array();
      for (const auto& t : open)
        list.push_back(position_json(t, desk.price()(t.ticker, now).value_or(t.entry_price), nav, now));
      return http::json_response(200, list);
    });
  });

  routes.add(api::Access::admin, "GET", "/bot/portfolio/{id}/trades", [&desk](Request& request) {
    http::QueryReader query(request);
    int limit = static_cast<int>(query.integer("limit", default_page, 1, max_page));
    // A limit the reader refuses ends the request with its refusal before anything else is
    // checked.
    if (!query.ok()) return query.refusal();
    TradeFilter filter;
    // An empty status or side counts as none; any other value outside the listed ones is a 400.
    if (auto status = request.query_param("status"); status && !status->empty()) {
      if (*status != "OPEN" && *status != "CLOSED") return http::error_response(request, 400, "invalid_status", bad_status);
      filter.status = *status;
    }
    if (auto side = request.query_param("side"); side && !side->empty()) {
      if (*side != "BUY" && *side != "SELL") return http::error_response(request, 400, "invalid_side", bad_side);
      filter.side = *side;
    }
    std::optional<TradePosition> after;
    // The cursor is decoded before with_portfolio, so a bad one is refused without running the
    // bots.
    if (auto raw = request.query_param("cursor"); raw && !raw->empty()) {
      after = read_cursor(*raw);
      if (!after) return http::error_response(request, 400, "invalid_cursor", bad_cursor);
    }
    return with_portfolio(desk, request, [&](const BotPortfolio& p) {
      // One more than asked tells whether another page follows.
      auto trades = desk.store().trades_page(p.id, filter, after, limit + 1);
      bool more = static_cast<int>(trades.size()) > limit;
      if (more) trades.resize(static_cast<std::size_t>(limit));
      Json list = Json::array();
      for (const auto& t : trades) list.push_back(trade_json(t));
      return http::json_response(
          200, Json{{"trades", std::move(list)}, {"nextCursor", more ? Json(cursor_after(trades.back())) : Json(nullptr)}});
    });
  });

  routes.add(api::Access::admin, "GET", "/bot/portfolio/{id}/trades/{tradeId}", [&desk](Request& request) {
    // The trade id is checked here and the portfolio id inside with_portfolio.
    if (auto bad = http::check_path_ids(request, {"tradeId"})) return std::move(*bad);
    return with_portfolio(desk, request, [&](const BotPortfolio& p) {
      // The lookup is scoped to this portfolio, so a trade id from another portfolio is a 404.
      auto trade = desk.store().trade(p.id, request.param("tradeId").value_or(""));
      if (!trade) return http::error_response(request, 404, "not_found", trade_not_found);
      return http::json_response(200, trade_json(*trade));
    });
  });

  routes.add(api::Access::admin, "GET", "/bot/portfolio/{id}/performance", [&desk](Request& request) {
    std::string period = request.query_param("period").value_or("3M");
    // Times of 0 are enough here because period_start accepts or refuses by the text alone, so the
    // later call with real times returns a value and start is set.
    if (!period_start(period, 0, 0)) return http::error_response(request, 400, "invalid_period", bad_period);
    return with_portfolio(desk, request, [&](const BotPortfolio& p) {
      // inception_at is in milliseconds and period_start takes seconds.
      auto start = period_start(period, desk.now(), p.inception_at / 1000);
      return http::json_response(200, performance(history_to_now(desk, p), *start));
    });
  });

  routes.add(api::Access::admin, "GET", "/bot/portfolio/{id}/metrics", [&desk](Request& request) {
    return with_portfolio(desk, request, [&](const BotPortfolio& p) {
      // Metrics see the same extended history as performance, including the live point at now.
      return http::json_response(200, metrics(history_to_now(desk, p), desk.store().all_trades(p.id)));
    });
  });
}

}  // namespace vexa::server::bot
