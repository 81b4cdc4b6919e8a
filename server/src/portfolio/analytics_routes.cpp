/*
 * Answers the signed-in performance and risk requests for one portfolio from the portfolio store
 * and the simulated market. Both handlers first run check_portfolio on the path id, then read the
 * query and load the holdings, plus the transactions for performance. Each holding is priced per
 * day through CloseTable, which turns the engine's daily anchors into one close per calendar day.
 * performance_answer hands positions and a Prices callback to performance(), and risk_answer hands
 * closes aligned on the benchmark's sessions to risk(). Each then turns the figures into JSON.
 */
#include "portfolio/analytics_routes.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "http/body.hpp"
#include "http/json.hpp"
#include "http/query.hpp"
#include "market/data/format.hpp"
#include "market/routes/support.hpp"
#include "portfolio/performance.hpp"
#include "portfolio/risk.hpp"

namespace vexa::server::portfolio {

using http::Json;
using http::Request;
using http::Response;
using market::Day;

namespace {

constexpr text::Text portfolio_not_found{"Portfolio not found", "Cartera no encontrada"};
constexpr text::Text bad_timeframe{"timeframe must be 1M, 1Y or ALL", "timeframe debe ser 1M, 1Y o ALL"};

// Closes of every trading day from `from` to `to` (inclusive) that has closed by `now`, with the last close
// carried over weekends, holidays and a session still running, as the market's daily bars print them. Days
// before the first close hold 0. Every session dated before today has closed, so that part never changes and
// is computed once per window (a five-year window of a hundred holdings is most of a request otherwise).
class CloseTable {
 public:
  // The window is split at yesterday. Settled days, from..min(to, today-1), come from
  // market.remember under a key of symbol and day range. Any days from settled+1 up to to are
  // priced fresh and appended, carrying on from the last settled close.
  CloseTable(market::MarketService& market, const market::Instrument& in, Day from, Day to, market::Seconds now)
      : from_(from) {
    // An inverted range leaves closes_ empty, so on() gives 0 for every day.
    if (to < from) return;
    Day today = market::day_of(now);
    Day settled = std::min(to, today - 1);
    if (settled >= from) {
      auto kept = market.remember<std::vector<double>>(
          "portfolio closes|" + in.symbol + "|" + std::to_string(from) + "|" + std::to_string(settled),
          [&] { return carried(market, in, from, settled, now, 0); });
      // This assignment copies the remembered vector, so the appends below never alter the shared
      // one.
      closes_ = *kept;
    }
    if (to > settled) {
      double last = closes_.empty() ? 0 : closes_.back();
      // When no day of the window is settled (from is today or later), the whole range is priced
      // with no carried close.
      if (closes_.empty()) closes_ = carried(market, in, from, to, now, 0);
      else for (double c : carried(market, in, settled + 1, to, now, last)) closes_.push_back(c);
    }
  }
  // There is one entry per calendar day from from_, so the index is d - from_. Days past the end
  // read the last entry: with from_ 100 and 10 entries, day 115 reads index 9.
  double on(Day d) const {
    if (closes_.empty() || d < from_) return 0;
    auto i = std::min(static_cast<std::size_t>(d - from_), closes_.size() - 1);
    return closes_[i];
  }

 private:
  static std::vector<double> carried(market::MarketService& market, const market::Instrument& in, Day from, Day to,
                                     market::Seconds now, double last) {
    // A fortnight before the window finds the close that carries into its first days.
    auto anchors = market.engine().anchors(market.index(in), from - 14, to, now);
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(to - from) + 1);
    std::size_t a = 0;
    // The single index a walks the anchors once, in the order the engine returns them. Each day
    // takes the newest close dated on or before it, passed through format::price, and days before
    // the first anchor keep the starting last.
    for (Day d = from; d <= to; ++d) {
      while (a < anchors.size() && anchors[a].day <= d) last = market::format::price(anchors[a++].close);
      out.push_back(last);
    }
    return out;
  }

  Day from_;
  std::vector<double> closes_;
};

// Refuses a malformed id, then answers 404 for an id the store does not find for this user. An
// empty result means the handler may go on.
std::optional<Response> check_portfolio(const Request& request, PortfolioStore& store, const std::string& user_id) {
  if (auto bad = http::check_path_ids(request, {"id"})) return bad;
  if (!store.find(user_id, *request.param("id")))
    return http::error_response(request, 404, "not_found", portfolio_not_found);
  return std::nullopt;
}

double live_price(market::MarketService& market, const market::Instrument& in, market::Seconds now) {
  // The quote price is formatted, then taken through Decimal, so the figure is the nearest 8-place
  // decimal, like the holdings' quantities and costs.
  return Decimal::from_double(market::format::price(market.quote(in, now).snap.price)).to_double();
}

// Each holding's price on a day: closes before today, the live price today; an asset the catalogue no
// longer holds stays at its cost.
struct Prices {
  // closes, fixed and the positions built in performance_answer are filled in the same holdings
  // order, so index h means the same holding in each.
  std::vector<std::optional<CloseTable>> closes;
  std::vector<double> fixed;  // the live price, or the cost without an instrument
  Day today = 0;

  // This is a plain function with a void context so performance() can call back without knowing
  // Prices; context must point to a Prices. Today and later use fixed, so a running session is
  // priced live, and earlier days read the close table.
  static double of(const void* context, std::size_t h, Day day) {
    const auto& p = *static_cast<const Prices*>(context);
    if (!p.closes[h] || day >= p.today) return p.fixed[h];
    return p.closes[h]->on(day);
  }
};

Response performance_answer(const Request& request, PortfolioStore& store, market::MarketService& market,
                            const std::string& user_id) {
  std::string timeframe = market::routes::query(request, "timeframe");
  // timeframe is matched case-insensitively and defaults to 1M, so "1y" becomes "1Y".
  for (auto& c : timeframe) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (timeframe.empty()) timeframe = "1M";
  if (timeframe != "1M" && timeframe != "1Y" && timeframe != "ALL")
    return http::error_response(request, 400, "invalid_timeframe", bad_timeframe);

  std::string pid = *request.param("id");
  market::Seconds now = market.now();
  Day today = market::day_of(now);
  // No window starts before history_start, the day after the engine model's origin.
  Day history_start = market.engine().model().origin + 1;
  Day from = timeframe == "1M" ? market::add_months(today, -1)
             : timeframe == "1Y" ? market::add_months(today, -12)
                                 : history_start;
  from = std::max(from, history_start);

  auto holdings = store.holdings(user_id, pid);
  auto transactions = store.all_transactions(user_id, pid);
  std::map<std::string, std::size_t> index;
  std::vector<PositionHistory> positions;
  Day first = today;
  for (const auto& h : holdings) {
    index[h.id] = positions.size();
    // created_at is in milliseconds and day_of takes seconds, hence the division by 1000.
    Day added = market::day_of(h.created_at / 1000);
    positions.push_back({h.quantity, added, {}});
    first = std::min(first, added);
  }
  for (const auto& t : transactions) {
    auto it = index.find(t.holding_id);
    auto day = market::parse_date(t.date);
    // Transactions of a holding not in the list, or with an unparsable date, are left out.
    if (it == index.end() || !day) continue;
    // Sells enter the history with a negative quantity.
    Decimal signed_quantity = t.side == Side::sell ? -t.quantity : t.quantity;
    positions[it->second].trades.push_back({*day, signed_quantity, t.price, t.fees});
    first = std::min(first, *day);
  }
  // The window starts no earlier than the first holding or trade: a 1Y request on a portfolio
  // first traded 30 days ago starts 30 days back. An empty portfolio keeps first at today, so from
  // becomes today.
  from = std::max(from, std::min(first, today));

  Prices prices;
  prices.today = today;
  for (const auto& h : holdings) {
    const market::Instrument* in = market.catalogue().find(h.symbol);
    if (in) {
      // The table spans from the day before the window to yesterday; Prices::of serves today and
      // later from fixed.
      prices.closes.emplace_back(CloseTable(market, *in, from - 1, today - 1, now));
      prices.fixed.push_back(live_price(market, *in, now));
    } else {
      prices.closes.emplace_back(std::nullopt);
      // A symbol the catalogue lacks is priced at its average cost on every day.
      prices.fixed.push_back(h.avg_cost.to_double());
    }
  }
  Performance perf = performance(positions, from, today, &prices, &Prices::of);
  Json points = Json::array();
  for (const auto& p : perf.points) points.push_back({{"timestamp", market::format_date(p.day)}, {"value", p.value}});
  // Returns that performance() could not give are sent as null, and the others go through
  // format::percent.
  auto optional_number = [](const std::optional<double>& v) {
    return v ? Json(market::format::percent(*v)) : Json(nullptr);
  };
  return http::json_response(200, Json{{"timeframe", timeframe},
                                       {"points", std::move(points)},
                                       {"timeWeightedReturn", optional_number(perf.time_weighted_return)},
                                       {"moneyWeightedReturn", optional_number(perf.money_weighted_return)}});
}

Response risk_answer(const Request& request, PortfolioStore& store, market::MarketService& market,
                     const std::string& user_id) {
  http::QueryReader query(request);
  // days defaults to 90 and must lie in 5..1825.
  auto days = query.integer("days", 90, 5, 1825);
  if (!query.ok()) return query.refusal();
  std::string benchmark_text = market::routes::query(request, "benchmark");
  if (benchmark_text.empty()) benchmark_text = "SPY";
  // An empty benchmark means SPY. Any text resolve() does not find is refused, and the message
  // names the text sent.
  const market::Instrument* benchmark = market.resolve(benchmark_text);
  if (!benchmark) {
    std::string en = "Unknown benchmark: " + benchmark_text + ". Use a symbol of the market, such as SPY";
    std::string es = "Referencia desconocida: " + benchmark_text + ". Usa un símbolo del mercado, como SPY";
    return http::error_response(request, 400, "unknown_benchmark", text::Text{en, es});
  }

  market::Seconds now = market.now();
  Day today = market::day_of(now);
  Day from = today - static_cast<Day>(days);
  RiskInput input;
  std::vector<Day> window;
  // The benchmark's sessions of the window: those before today never change.
  std::size_t b = market.index(*benchmark);
  // Sessions before today come from market.remember, keyed by benchmark and range. Today's
  // session, if there is one, is fetched fresh and appended to the local copy in sessions.
  auto settled = market.remember<std::vector<market::Engine::DayAnchor>>(
      "portfolio sessions|" + benchmark->symbol + "|" + std::to_string(from) + "|" + std::to_string(today - 1),
      [&] { return market.engine().anchors(b, from, today - 1, now); });
  auto sessions = *settled;
  for (const auto& a : market.engine().anchors(b, today, today, now)) sessions.push_back(a);
  // window holds the benchmark's session days, so every holding's closes line up with input.dates
  // and input.benchmark, one entry per session.
  for (const auto& a : sessions) {
    window.push_back(a.day);
    input.dates.push_back(market::format_date(a.day));
    input.benchmark.push_back(market::format::price(a.close));
  }
  for (const auto& h : store.holdings(user_id, *request.param("id"))) {
    const market::Instrument* in = market.catalogue().find(h.symbol);
    // Holdings without an instrument or a sector are grouped as Unknown.
    RiskHolding rh{h.symbol, in && !in->sector.empty() ? in->sector : "Unknown", 0, {}};
    if (in && !window.empty()) {
      // Each holding's table spans the first to the last benchmark session but is read only on
      // session days, so days the benchmark has no session are not read.
      CloseTable closes(market, *in, window.front(), window.back(), now);
      for (Day d : window) rh.closes.push_back(closes.on(d));
      // value is quantity times the live price, rounded half away from zero to cents as a Decimal
      // before it becomes a double.
      rh.value = (h.quantity * Decimal::from_double(live_price(market, *in, now))).rounded(2).to_double();
    } else {
      // Without an instrument, or with no sessions in the window, the holding's closes are flat at
      // its average cost and its value is quantity times cost.
      rh.closes.assign(window.size(), h.avg_cost.to_double());
      rh.value = (h.quantity * h.avg_cost).rounded(2).to_double();
    }
    input.holdings.push_back(std::move(rh));
    // input.quantities is pushed in step with input.holdings, one entry each.
    input.quantities.push_back(h.quantity.to_double());
  }

  RiskFigures f = risk(input);
  Json holding_risk = Json::array();
  for (const auto& h : f.holdings)
    holding_risk.push_back({{"symbol", h.symbol},
                            {"weight", h.weight},
                            {"volatility", h.volatility},
                            {"beta", h.beta},
                            {"sharpe", h.sharpe},
                            {"maxDrawdown", h.max_drawdown}});
  Json comparison = Json::array();
  for (const auto& c : f.comparison)
    comparison.push_back({{"date", c.date}, {"portfolioReturn", c.portfolio}, {"benchmarkReturn", c.benchmark}});
  Json sectors = Json::array();
  for (const auto& s : f.sectors) sectors.push_back({{"sector", s.sector}, {"weight", s.weight}, {"value", s.value}});
  return http::json_response(
      200, Json{{"days", days},
                {"benchmark", benchmark->symbol},
                {"sharpeRatio", f.sharpe},
                {"sortinoRatio", f.sortino},
                {"alpha", f.alpha},
                {"treynorRatio", f.treynor},
                {"rSquared", f.r_squared},
                {"maxDrawdown", f.max_drawdown},
                {"annualizedVolatility", f.volatility},
                {"beta", f.beta},
                {"holdingRisk", std::move(holding_risk)},
                {"benchmarkComparison", std::move(comparison)},
                {"correlationMatrix", {{"symbols", f.correlation_symbols}, {"matrix", f.correlation}}},
                {"sectorAllocation", std::move(sectors)}});
}

}  // namespace

void add_analytics_routes(api::RouteTable& routes, PortfolioStore& store, market::MarketService& market) {
  // Both routes check the portfolio first, so the answer functions can dereference the id
  // parameter.
  routes.add(api::Access::signed_in, "GET", "/portfolio/{id}/performance",
             [&store, &market](Request& request, const api::Caller& caller) {
               if (auto refused = check_portfolio(request, store, caller.user_id())) return std::move(*refused);
               return performance_answer(request, store, market, caller.user_id());
             });
  routes.add(api::Access::signed_in, "GET", "/portfolio/{id}/risk",
             [&store, &market](Request& request, const api::Caller& caller) {
               if (auto refused = check_portfolio(request, store, caller.user_id())) return std::move(*refused);
               return risk_answer(request, store, market, caller.user_id());
             });
}

}  // namespace vexa::server::portfolio
