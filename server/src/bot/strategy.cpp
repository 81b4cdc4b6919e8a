/*
 * Applies one scheduled job to a bot portfolio held in a Run, recording each opened and closed
 * trade, decision and NAV snapshot in run.changes. run_job dispatches on the profile's job lists.
 * A rebalance ranks the universe by 20-day return, closes positions no longer wanted and opens the
 * missing ones. A risk check closes positions at their stop or target and may engage the kill
 * switch, and a snapshot records NAV and the benchmark price. Stop and target levels live only in
 * each trade's thesis JSON, which open_trade writes and risk_check reads back; times arrive in
 * seconds and are stored in milliseconds.
 */
#include "bot/strategy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace vexa::server::bot {
namespace {

using market::Seconds;
using nlohmann::json;

constexpr Seconds lookback = 20 * market::seconds_per_day;
constexpr Seconds cool_off = 14 * market::seconds_per_day;

// Signed, one decimal: 0.123 gives "+12.3%" and -0.05 gives "-5.0%".
std::string percent(double fraction) {
  char out[32];
  std::snprintf(out, sizeof out, "%+.1f%%", fraction * 100);
  return out;
}

std::string money(double value) {
  char out[48];
  std::snprintf(out, sizeof out, "$%.2f", value);
  return out;
}

// round_to(0.123456, 0.0001) = 0.1235.
double round_to(double value, double step) { return std::round(value / step) * step; }

struct Score {
  std::string ticker;
  double momentum = 0;  // 20-day return, a fraction
  double price = 0;
};

std::vector<Score> ranked(const Profile& profile, Seconds at, const PriceAt& price) {
  std::vector<Score> out;
  for (const auto& ticker : profile.universe) {
    auto now = price(ticker, at);
    auto then = price(ticker, at - lookback);
    // A ticker lacking either price, or with a non-positive one, drops out of the ranking. It can
    // then be neither bought nor shorted, and an open position in it is rotated out at the
    // rebalance.
    if (!now || !then || *now <= 0 || *then <= 0) continue;
    // Momentum is the ratio less one: 110 now against 100 twenty days earlier gives 0.10.
    out.push_back(Score{ticker, *now / *then - 1, *now});
  }
  // Ties by ticker, so the ranking never depends on the universe's order.
  std::sort(out.begin(), out.end(), [](const Score& a, const Score& b) {
    return a.momentum != b.momentum ? a.momentum > b.momentum : a.ticker < b.ticker;
  });
  return out;
}

// Anything other than SELL counts as long.
double sign(const BotTrade& t) { return t.side == "SELL" ? -1.0 : 1.0; }

// Takes the trade by value and only appends the closed copy to changes, so the caller must remove
// it from run.open. Example: a short of 10 opened at 50 and covered at 40 gives pnl = -1 * 10 *
// (40 - 50) = 100 and ret = +20%. Cash falls by 400 here, after rising by 500 at the open.
void close_trade(Run& run, BotTrade trade, double exit, Seconds at, const std::string& reason) {
  double pnl = sign(trade) * trade.qty * (exit - trade.entry_price);
  double ret = sign(trade) * (exit / trade.entry_price - 1);
  run.portfolio.cash += sign(trade) * trade.qty * exit;
  trade.status = "CLOSED";
  trade.closed_at = at * 1000;
  trade.exit_price = exit;
  trade.realized_pnl = pnl;
  // Non-throwing parse: a thesis that is not a JSON object is replaced by an empty one, which
  // drops its earlier fields.
  json thesis = json::parse(trade.thesis, nullptr, false);
  if (!thesis.is_object()) thesis = json::object();
  // Whole days held, rounded down, computed from the millisecond timestamps.
  long days = static_cast<long>((at * 1000 - trade.opened_at) / (market::seconds_per_day * 1000));
  thesis["exitReason"] = reason;
  thesis["postMortem"] = std::string(ret >= 0 ? "Worked: " : "Did not work: ") + percent(ret) + " over " +
                         std::to_string(days) + (days == 1 ? " day" : " days") + ". " + reason + ".";
  trade.thesis = thesis.dump();
  run.changes.closed.push_back(trade);
}

json signals_for(const Profile& profile, const Score& s, std::size_t rank, std::size_t of) {
  std::string momentum = "20-day momentum " + percent(s.momentum);
  // The stocks bot reports its signals as a list, the crypto bot as flags; readers take either.
  if (profile.kind == "STOCKS")
    return json::array({momentum, "Rank " + std::to_string(rank + 1) + " of " + std::to_string(of),
                        s.momentum >= 0 ? "Trend up" : "Trend down"});
  // Crypto flags: breakout means momentum above 15%.
  return json{{"trend_up", s.momentum > 0},
              {"breakout", s.momentum > 0.15},
              {"momentum", momentum},
              {"drawdown_alert", ""}};
}

void open_trade(Run& run, const Profile& profile, const Score& s, bool long_side, std::size_t rank,
                std::size_t of, Seconds at, double nav) {
  // Every position opened in one rebalance is sized from the same NAV. For stocks with NAV
  // 1,000,000 and slot 0.18, the 180,000 notional buys 450 shares at a price of 400. A price above
  // the notional floors the quantity to zero, and no trade opens.
  double notional = nav * profile.slot;
  double qty = profile.whole_units ? std::floor(notional / s.price) : round_to(notional / s.price, 0.0001);
  if (qty <= 0) return;
  // A long at 100 with stop 0.08 and target 0.20 gets a stop of 92 and a target of 120; a short at
  // 100 gets 108 and 80.
  double stop = s.price * (long_side ? 1 - profile.stop : 1 + profile.stop);
  double target = s.price * (long_side ? 1 + profile.target : 1 - profile.target);
  BotTrade t;
  char id[64];
  // The id is the profile id plus a zero-padded counter kept per portfolio, e.g.
  // bot-stocks-000007. The counter advances only once the quantity is known to be positive.
  std::snprintf(id, sizeof id, "%s-%06lld", profile.id.c_str(), static_cast<long long>(run.portfolio.next_trade++));
  t.id = id;
  t.portfolio_id = profile.id;
  t.ticker = s.ticker;
  t.side = long_side ? "BUY" : "SELL";
  t.qty = qty;
  t.status = "OPEN";
  t.opened_at = at * 1000;
  t.entry_price = s.price;
  // 1 + round(40 * |momentum|), clamped to 1..10: momentum 0.10 gives 5, and 0.225 or more gives
  // 10.
  t.conviction = std::clamp(1 + static_cast<int>(std::lround(std::fabs(s.momentum) * 40)), 1, 10);
  std::string direction = long_side ? "leads" : "trails";
  // The stop and target stored here, rounded to cents, are the only copy that risk_check reads.
  json thesis{
      {"summary", s.ticker + " " + direction + " the universe on 20-day momentum (" + percent(s.momentum) + ")"},
      {"rationale", long_side ? "Strength tends to persist over the following weeks; hold while the trend "
                                "lasts and rotate at the next rebalance."
                              : "The weakest name hedges the long book; cover when it stops falling."},
      {"entryReason", std::string(info(profile.rebalance).event) + ": rank " + std::to_string(rank + 1) +
                          " of " + std::to_string(of)},
      {"stop", std::round(stop * 100) / 100},
      {"target", std::round(target * 100) / 100},
  };
  t.thesis = thesis.dump();
  t.signals = signals_for(profile, s, rank, of).dump();
  // A long pays for its units, while a short adds its proceeds to cash.
  run.portfolio.cash -= (long_side ? 1 : -1) * qty * s.price;
  run.open.push_back(t);
  run.changes.opened.push_back(t);
}

void decide(Run& run, const std::string& job, Seconds at, std::string summary) {
  run.portfolio.last_decision_at = at * 1000;
  run.changes.decisions.push_back(BotDecision{at * 1000, job, std::move(summary)});
}

void close_all(Run& run, Seconds at, const PriceAt& price, const std::string& reason) {
  for (auto& t : run.open) close_trade(run, t, price(t.ticker, at).value_or(t.entry_price), at, reason);
  run.open.clear();
}

void rebalance(Run& run, const Profile& profile, Job job, Seconds at, const PriceAt& price) {
  std::string id(info(job).id);
  BotPortfolio& p = run.portfolio;
  // The kill switch is released only at a rebalance at least 14 days after it engaged. peak_nav is
  // reset to the current NAV, so the drawdown is measured from here and not from the old peak.
  if (p.kill_switch && p.killed_at && at * 1000 - *p.killed_at >= cool_off * 1000) {
    p.kill_switch = false;
    p.killed_at.reset();
    p.status = "ACTIVE";
    p.peak_nav = nav_at(p, run.open, price, at);
    run.changes.decisions.push_back(
        BotDecision{at * 1000, id, "Kill switch released after a 14-day cool-off: trading resumes."});
  }
  // The rebalance is also skipped whenever status is anything other than ACTIVE.
  if (run.portfolio.kill_switch || run.portfolio.status != "ACTIVE") {
    decide(run, id, at, "Rebalance skipped: the kill switch is engaged.");
    return;
  }
  auto scores = ranked(profile, at, price);
  std::map<std::string, bool> wanted;  // ticker -> long
  std::map<std::string, std::size_t> rank;
  for (std::size_t i = 0; i < scores.size(); ++i) rank[scores[i].ticker] = i;
  // Takes up to `longs` tickers from the top of the ranking, and only those with positive
  // momentum; when every name is falling, none is bought.
  for (std::size_t i = 0; i < scores.size() && static_cast<int>(wanted.size()) < profile.longs; ++i)
    if (scores[i].momentum > 0) wanted[scores[i].ticker] = true;
  // Shorts only the weakest name, and only when it has fallen more than 3% and is not already
  // wanted long. The last check matters when the ranking holds a single ticker.
  if (profile.short_weakest && !scores.empty() && scores.back().momentum < -0.03 &&
      !wanted.contains(scores.back().ticker))
    wanted[scores.back().ticker] = false;

  int closed = 0, opened = 0;
  std::vector<BotTrade> keep;
  for (auto& t : run.open) {
    auto w = wanted.find(t.ticker);
    // A position is kept only if its ticker is still wanted on the same side. A long whose name
    // should now be shorted is closed here and reopened short below.
    if (w != wanted.end() && w->second == (t.side == "BUY")) {
      keep.push_back(t);
      continue;
    }
    // A ticker with no price now closes at entry, for zero P&L.
    close_trade(run, t, price(t.ticker, at).value_or(t.entry_price), at, "Rotated out at the rebalance");
    ++closed;
  }
  run.open = keep;
  // The NAV after the rotations have settled in cash sizes every new position.
  double nav = nav_at(run.portfolio, run.open, price, at);
  for (const auto& s : scores) {
    auto w = wanted.find(s.ticker);
    if (w == wanted.end()) continue;
    bool held = std::any_of(run.open.begin(), run.open.end(), [&](const BotTrade& t) { return t.ticker == s.ticker; });
    if (held) continue;
    std::size_t before = run.open.size();
    // rank is the index in the full ranking, shown 1-based. `of` counts only the tickers that had
    // both prices.
    open_trade(run, profile, s, w->second, rank[s.ticker], scores.size(), at, nav);
    // open_trade opens nothing when the quantity comes to zero, so opens are counted by the change
    // in the list's size.
    if (run.open.size() > before) ++opened;
  }
  decide(run, id, at,
         "Rebalanced: " + std::to_string(opened) + " opened, " + std::to_string(closed) + " closed, " +
             std::to_string(run.open.size()) + " held.");
}

void risk_check(Run& run, Job job, Seconds at, const PriceAt& price) {
  std::string id(info(job).id);
  int stopped = 0, taken = 0;
  std::vector<BotTrade> keep;
  for (auto& t : run.open) {
    auto p = price(t.ticker, at);
    json thesis = json::parse(t.thesis, nullptr, false);
    // A thesis without a stop or target gives 0, which disables that check; a ticker with no price
    // is kept.
    double stop = thesis.is_object() ? thesis.value("stop", 0.0) : 0.0;
    double target = thesis.is_object() ? thesis.value("target", 0.0) : 0.0;
    bool is_long = t.side == "BUY";
    // The stop is tested before the target, so a price that meets both closes the trade as
    // stopped.
    if (p && stop > 0 && (is_long ? *p <= stop : *p >= stop)) {
      close_trade(run, t, *p, at, "Stop hit at " + money(*p));
      ++stopped;
    } else if (p && target > 0 && (is_long ? *p >= target : *p <= target)) {
      close_trade(run, t, *p, at, "Target reached at " + money(*p));
      ++taken;
    } else {
      keep.push_back(t);
    }
  }
  run.open = keep;
  double nav = nav_at(run.portfolio, run.open, price, at);
  // The peak rises before the test, so a new high can never engage the kill switch.
  run.portfolio.peak_nav = std::max(run.portfolio.peak_nav, nav);
  // Engages below 70% of the peak: with a peak of 1,000,000, a NAV of 699,999 triggers it. It is
  // not tested again while already engaged.
  if (!run.portfolio.kill_switch && nav < run.portfolio.peak_nav * (1 - kill_drawdown)) {
    // The remaining positions close at current prices, or at entry when unpriced. The bot then
    // stays halted until a rebalance releases it.
    close_all(run, at, price, "Kill switch: drawdown beyond " + percent(-kill_drawdown));
    run.portfolio.kill_switch = true;
    run.portfolio.killed_at = at * 1000;
    run.portfolio.status = "HALTED";
    decide(run, id, at, "Kill switch engaged: NAV " + money(nav) + " is more than 30% below its peak.");
    return;
  }
  decide(run, id, at,
         "Risk check: " + std::to_string(stopped) + " stopped, " + std::to_string(taken) + " at target, " +
             std::to_string(run.open.size()) + " open.");
}

}  // namespace

const std::vector<Profile>& profiles() {
  // Built once on the first call, so the pointers profile_for returns stay valid. The stocks
  // profile holds 4 longs and shorts the weakest, with 18% slots, an 8% stop, a 20% target and
  // whole shares. The crypto profile holds only 3 longs, with 25% slots, a 15% stop, a 35% target
  // and fractional units.
  static const std::vector<Profile> all{
      Profile{"bot-stocks", "STOCKS", "Momentum Core",
              {"AAPL", "MSFT", "NVDA", "AMZN", "GOOGL", "META", "JPM", "XOM", "UNH", "TSLA", "LLY", "V"},
              "SPY", 1'000'000, 4, true, 0.18, 0.08, 0.20, true, Job::monthly_rebalance_stocks,
              {Job::daily_risk_check_stocks}, {Job::postclose_snapshot_stocks}},
      Profile{"bot-crypto", "CRYPTO", "Crypto Trend",
              {"BTC", "ETH", "SOL", "XRP", "BNB", "ADA", "DOGE", "AVAX", "LINK", "LTC"},
              "BTC", 250'000, 3, false, 0.25, 0.15, 0.35, false, Job::weekly_rebalance_crypto,
              {Job::risk_check_crypto_1, Job::risk_check_crypto_2}, {Job::postclose_snapshot_crypto}},
  };
  return all;
}

const Profile* profile_for(const std::string& portfolio_id) {
  for (const auto& p : profiles())
    if (p.id == portfolio_id) return &p;
  return nullptr;
}

double nav_at(const BotPortfolio& portfolio, const std::vector<BotTrade>& open, const PriceAt& price,
              Seconds at) {
  double nav = portfolio.cash;
  // Shorts subtract their current value. Cash holding a short's proceeds of 500, less 10 units at
  // 45, leaves a net 50 from that position.
  for (const auto& t : open) nav += sign(t) * t.qty * price(t.ticker, at).value_or(t.entry_price);
  return nav;
}

void run_job(Run& run, const Profile& profile, Job job, Seconds at, const PriceAt& price) {
  // A job in none of the profile's lists, such as a reconcile or the digest, changes nothing.
  if (job == profile.rebalance) {
    rebalance(run, profile, job, at, price);
  } else if (std::find(profile.risk_checks.begin(), profile.risk_checks.end(), job) != profile.risk_checks.end()) {
    risk_check(run, job, at, price);
  } else if (std::find(profile.snapshots.begin(), profile.snapshots.end(), job) != profile.snapshots.end()) {
    double nav = nav_at(run.portfolio, run.open, price, at);
    run.portfolio.peak_nav = std::max(run.portfolio.peak_nav, nav);
    // The benchmark price is 0 when it is unknown.
    run.changes.snapshots.push_back(NavPoint{at * 1000, nav, price(profile.benchmark, at).value_or(0)});
  }
}

}  // namespace vexa::server::bot
