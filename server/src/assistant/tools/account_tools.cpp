/*
 * Builds the assistant's two account tools: a portfolio answer computed by portfolio_summary from
 * the user's holdings, and a watchlist answer with live quotes. portfolio_summary sums value, cost
 * and today's change over the holdings, rounds the totals to cents, then adds each holding's
 * weight and the percentage figures. Holdings are read as JSON objects whose missing or
 * non-numeric fields count as zero. Both tools read only the user_id of the calling context, and
 * they keep references to the account reader and market service.
 */
#include "assistant/tools/account_tools.hpp"

#include <cmath>

#include "assistant/tools/market_tools.hpp"
#include "market/data/format.hpp"

namespace vexa::server::assistant {
namespace {

// A watchlist answer quotes this many symbols at most; the rest are named only.
constexpr std::size_t quoted_symbols = 25;

// Missing or non-numeric fields read as 0, so a partial holding still adds up.
double number(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Rounds to two decimals; for example, 12.345 becomes 12.35 and 12.344 becomes 12.34.
double cents(double v) { return std::round(v * 100) / 100; }

}  // namespace

Json portfolio_summary(const Json& holdings) {
  double value = 0, cost = 0, day = 0;
  for (const auto& h : holdings) {
    double v = number(h, "marketValue");
    value += v;
    // Cost is recovered as market value minus unrealised P/L; for example, value 1200 with P/L 200
    // gives cost 1000.
    cost += v - number(h, "unrealizedPL");
    // Only a holding with a live price moves today.
    if (h.contains("currentPrice")) day += number(h, "dayChange") * number(h, "quantity");
  }
  value = cents(value);
  cost = cents(cost);
  double profit = cents(value - cost);
  Json rows = Json::array();
  for (const auto& h : holdings) {
    Json row = h;
    // Weights use the rounded total and are 0 when the total is not positive, avoiding a division
    // by zero.
    row["weightPercent"] = value > 0 ? market::format::fixed(number(h, "marketValue") / value * 100, 2) : 0.0;
    rows.push_back(std::move(row));
  }
  // Yesterday's value. For example, value 1100 with day change 100 gives before 1000, so
  // dayChangePercent is 10.
  double before = value - day;
  return {{"holdings", rows},
          {"count", holdings.size()},
          {"totalValue", value},
          {"totalCost", cost},
          {"unrealizedPL", profit},
          {"unrealizedPLPercent", cost > 0 ? market::format::fixed(profit / cost * 100, 2) : 0.0},
          {"dayChange", cents(day)},
          {"dayChangePercent", before > 0 ? market::format::fixed(day / before * 100, 2) : 0.0}};
}

void add_account_tools(ToolRegistry& tools, AccountReader& account, market::MarketService& market) {
  tools.add(Tool{"get_portfolio_analysis",
                 "The user's own portfolio: each holding with its value, profit and weight, and the totals.",
                 object_schema(Json::object()),
                 [](const Json&) { return std::string("Analyzing your portfolio"); },
                 [&account](const Json&, const ToolContext& context) -> util::Result<Json> {
                   return portfolio_summary(account.portfolio_holdings(context.user_id));
                 }});
  tools.add(Tool{"get_watchlist", "The symbols on the user's own watchlists, with their live quotes.",
                 object_schema(Json::object()),
                 [](const Json&) { return std::string("Reading your watchlist"); },
                 [&account, &market](const Json&, const ToolContext& context) -> util::Result<Json> {
                   auto symbols = account.watchlist_symbols(context.user_id);
                   Json quotes = Json::array();
                   auto now = market.now();
                   for (const auto& s : symbols) {
                     // At most 25 quotes are fetched; symbols past that, or ones the market cannot
                     // resolve, appear only in the symbols list.
                     if (quotes.size() >= quoted_symbols) break;
                     if (const auto* in = market.resolve(s)) quotes.push_back(quote_of(market, *in, now));
                   }
                   return Json{{"symbols", symbols}, {"count", symbols.size()}, {"quotes", quotes}};
                 }});
}

}  // namespace vexa::server::assistant
