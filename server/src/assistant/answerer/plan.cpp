/*
 * Turns an Understanding and an answer mode into a Plan: the main topic and an ordered list of
 * tool calls with JSON arguments. `plan_answer` walks the topics, skipping those without the
 * symbols they need, and has `plan_topic` add each topic's calls through a `Builder` that drops
 * exact repeats and, in "fast" mode, supporting calls. A fast plan stops after the first topic
 * served. A quote for the first symbol is then added, and "deep_research" adds technicals, news,
 * sentiment and bars around it.
 */
#include "assistant/answerer/plan.hpp"

#include <algorithm>

namespace vexa::server::assistant {
namespace {

using Json = nlohmann::json;

// Collects the calls in the order they are added; `fast` is fixed from the mode when the builder
// is made.
struct Builder {
  Plan plan;
  bool fast;
  std::size_t primary_done = 0;

  // A call equal in tool name and arguments to an earlier one is dropped, so the quote several
  // topics ask for appears once, at its first position.
  void add(std::string tool, Json args) {
    for (const auto& c : plan.calls)
      if (c.tool == tool && c.args == args) return;
    plan.calls.push_back({std::move(tool), std::move(args)});
  }
  // Supporting calls are left out of fast answers.
  void support(std::string tool, Json args) {
    if (!fast) add(std::move(tool), std::move(args));
  }
};

Json sym(const std::string& s) { return Json{{"symbol", s}}; }

// Adds one topic's calls, primary ones with `add` and context with `support`. `first` is empty
// when no symbol was named; topics in `needs_symbol` never arrive then, and the others either
// check for it or take no symbol.
void plan_topic(Builder& b, Topic topic, const Understanding& u, bool research) {
  const auto& symbols = u.symbols;
  std::string first = symbols.empty() ? "" : symbols.front();
  switch (topic) {
    case Topic::price:
      for (const auto& s : symbols) b.add("get_realtime_price", sym(s));
      break;
    case Topic::move:
      if (first.empty()) {
        b.add("get_stock_movers", Json{{"top", 5}});
        b.support("get_market_news", Json{{"limit", 5}});
        break;
      }
      b.add("get_realtime_price", sym(first));
      b.add("get_company_news", Json{{"symbol", first}, {"limit", 5}});
      b.support("get_technical_summary", sym(first));
      break;
    case Topic::compare: {
      // At most six symbols are compared, over six months unless the question named a range; each
      // also gets its own quote except in fast mode.
      std::vector<std::string> list(symbols.begin(), symbols.begin() + std::min<std::size_t>(symbols.size(), 6));
      b.add("get_compare_stocks", Json{{"symbols", list}, {"range", u.range.value_or("6M")}});
      if (!b.fast || research)
        for (const auto& s : list) b.add("get_realtime_price", sym(s));
      break;
    }
    case Topic::chart:
      b.add("get_historical_bars", Json{{"symbol", first}, {"range", u.range.value_or("3M")}});
      b.support("get_technical_summary", sym(first));
      break;
    case Topic::fundamentals:
      b.add("get_realtime_price", sym(first));
      b.add("get_stock_fundamentals", sym(first));
      b.support("get_analyst_ratings", sym(first));
      break;
    case Topic::earnings:
      b.add("get_earnings_history", sym(first));
      b.support("get_realtime_price", sym(first));
      break;
    case Topic::ratings:
      b.add("get_analyst_ratings", sym(first));
      b.support("get_realtime_price", sym(first));
      break;
    case Topic::technicals:
      b.add("get_technical_summary", sym(first));
      b.support("get_historical_bars", Json{{"symbol", first}, {"range", u.range.value_or("6M")}});
      b.support("get_market_structure", sym(first));
      break;
    case Topic::news:
      if (first.empty()) {
        b.add("get_market_news", Json{{"limit", 6}});
      } else {
        b.add("get_company_news", Json{{"symbol", first}, {"limit", 5}});
        b.support("get_news_sentiment", Json{{"symbol", first}, {"days", 7}});
      }
      break;
    case Topic::movers:
      // Crypto movers replace stock movers when the question mentioned crypto.
      if (u.crypto) b.add("get_crypto_movers", Json{{"top", 5}});
      else b.add("get_stock_movers", Json{{"top", 5}});
      break;
    case Topic::sectors:
      b.add("get_sector_performance", Json::object());
      break;
    case Topic::overview:
      b.add("get_market_overview", Json::object());
      b.support("get_stock_movers", Json{{"top", 5}});
      break;
    case Topic::macro:
      b.add("get_macro_indicators", Json::object());
      b.support("get_yield_curve", Json::object());
      b.support("get_economic_calendar", Json::object());
      break;
    case Topic::fed:
      b.add("get_fed_calendar", Json::object());
      b.support("get_yield_curve", Json::object());
      break;
    case Topic::crypto_market:
      b.add("get_crypto_market_summary", Json::object());
      b.support("get_crypto_movers", Json{{"top", 5}});
      break;
    case Topic::options:
      if (first.empty()) b.add("get_unusual_options", Json{{"limit", 10}});
      else b.add("get_options_flow", Json{{"symbol", first}, {"limit", 10}});
      break;
    case Topic::insiders:
      b.add("get_insider_trades", Json{{"symbol", first}, {"days", 90}});
      break;
    case Topic::politicians:
      b.add("get_politician_trades", first.empty() ? Json{{"limit", 10}} : Json{{"symbol", first}, {"limit", 10}});
      break;
    case Topic::filings:
      b.add("search_sec_filings", Json{{"symbol", first}, {"limit", 5}});
      break;
    case Topic::screen: {
      Json args = {{"limit", 10}};
      if (u.sector) args["sector"] = *u.sector;
      b.add("screen_stocks", args);
      break;
    }
    case Topic::alert:
      // A symbol and a level are an alert to set; the quote beside it shows where the price stands.
      if (!first.empty() && u.level) b.add("create_price_alert", Json{{"symbol", first}, {"level", *u.level}});
      for (const auto& s : symbols) b.add("get_realtime_price", sym(s));
      break;
    case Topic::remember:
      for (const auto& s : symbols) b.add("get_realtime_price", sym(s));
      break;
    case Topic::portfolio:
      b.add("get_portfolio_analysis", Json::object());
      break;
    case Topic::watchlist:
      b.add("get_watchlist", Json::object());
      break;
  }
}

// Topics that need a symbol to mean anything.
bool needs_symbol(Topic t) {
  switch (t) {
    case Topic::price:
    case Topic::compare:
    case Topic::chart:
    case Topic::fundamentals:
    case Topic::earnings:
    case Topic::ratings:
    case Topic::technicals:
    case Topic::insiders:
    case Topic::filings:
      return true;
    default:
      return false;
  }
}

}  // namespace

Plan plan_answer(const Understanding& u, const std::string& mode) {
  bool research = mode == "deep_research";
  Builder b{{}, mode == "fast"};
  std::vector<Topic> topics = u.topics;
  // Symbols with no topic make a price question; deep research with neither symbols nor topics
  // gets a market overview.
  if (topics.empty() && !u.symbols.empty()) topics.push_back(Topic::price);
  if (topics.empty() && research) topics.push_back(Topic::overview);
  for (Topic t : topics) {
    if (t == Topic::compare && u.symbols.size() < 2) continue;
    if (needs_symbol(t) && u.symbols.empty()) continue;
    // The main topic is the first one actually served, not the first one recognised.
    if (!b.plan.main) b.plan.main = t;
    plan_topic(b, t, u, research);
    // A fast answer serves the main topic alone.
    if (b.fast) break;
  }
  // Named instruments but nothing this plan could serve (a comparison with one known symbol): their prices.
  if (!b.plan.main && !u.symbols.empty()) {
    b.plan.main = Topic::price;
    plan_topic(b, Topic::price, u, research);
  }
  // A single-symbol question of any kind still shows where the price stands.
  if (b.plan.main && !u.symbols.empty() && !b.fast && *b.plan.main != Topic::compare)
    b.add("get_realtime_price", sym(u.symbols.front()));
  // These use `add`, so they stay regardless of `support` rules, and are planned only when some
  // topic was served; repeats of earlier calls are still dropped.
  if (research && b.plan.main) {
    if (!u.symbols.empty()) {
      const std::string& s = u.symbols.front();
      b.add("get_technical_summary", sym(s));
      b.add("get_company_news", Json{{"symbol", s}, {"limit", 6}});
      b.add("get_news_sentiment", Json{{"symbol", s}, {"days", 14}});
      b.add("get_historical_bars", Json{{"symbol", s}, {"range", u.range.value_or("6M")}});
      b.add("get_market_news", Json{{"limit", 4}});
    } else {
      b.add("get_market_news", Json{{"limit", 8}});
      b.add("get_sector_performance", Json::object());
    }
  }
  return b.plan;
}

}  // namespace vexa::server::assistant
