/*
 * Computes the bot dashboard figures from NAV snapshots and trades alone: period start times,
 * return and drawdown series, risk ratios and the year-to-date return. Returns come from
 * consecutive snapshots. A ratio that cannot be worked out is NaN and goes out as JSON null.
 */
#include "bot/figures.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vexa::server::bot {
namespace {

using market::Seconds;
using nlohmann::json;

constexpr double trading_days = 252;

// JSON has no NaN or infinity, so both become null.
json number_or_null(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

double mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

double stdev(const std::vector<double>& v) {
  // Sample standard deviation, dividing by n − 1; fewer than two values give NaN, which makes the
  // ratios built on it null.
  if (v.size() < 2) return NAN;
  double m = mean(v), sum = 0;
  for (double x : v) sum += (x - m) * (x - m);
  return std::sqrt(sum / static_cast<double>(v.size() - 1));
}

std::vector<double> returns(const std::vector<NavPoint>& h, bool benchmark) {
  std::vector<double> out;
  for (std::size_t i = 1; i < h.size(); ++i) {
    double a = benchmark ? h[i - 1].benchmark : h[i - 1].nav;
    double b = benchmark ? h[i].benchmark : h[i].nav;
    // A pair with a non-positive value, such as a benchmark price of 0, is skipped, so the NAV and
    // benchmark return lists can differ in length.
    if (a > 0 && b > 0) out.push_back(b / a - 1);
  }
  return out;
}

double max_drawdown(const std::vector<NavPoint>& h) {
  double peak = 0, worst = 0;
  for (const auto& p : h) {
    peak = std::max(peak, p.nav);
    // Example: NAVs 100, 120, 90 give peak 120 and worst 90/120 − 1 = −0.25; the result is 0 or
    // negative.
    if (peak > 0) worst = std::min(worst, p.nav / peak - 1);
  }
  return worst;
}

}  // namespace

std::optional<Seconds> period_start(std::string_view period, Seconds now, Seconds inception) {
  market::Day today = market::day_of(now);
  // 1W is exactly seven days back from now; the other periods begin at the start of their first
  // day.
  if (period == "1W") return now - 7 * market::seconds_per_day;
  if (period == "1M") return market::start_of(market::add_months(today, -1));
  if (period == "3M") return market::start_of(market::add_months(today, -3));
  if (period == "1Y") return market::start_of(market::add_months(today, -12));
  if (period == "YTD") return market::start_of(market::days_from_civil(market::civil_from_days(today).year, 1, 1));
  if (period == "ALL") return inception;
  return std::nullopt;
}

json performance(const std::vector<NavPoint>& history, Seconds start) {
  json equity = json::array(), drawdown = json::array();
  const NavPoint* base = nullptr;
  double peak = 0;
  for (const auto& p : history) {
    // Points before start are skipped, and base is the first one kept, so both series begin at 0.
    if (p.at < start * 1000) continue;
    if (!base) base = &p;
    peak = std::max(peak, p.nav);
    std::string at = market::format_instant(p.at / 1000);
    // Example: base NAV 100 and point NAV 110 give 10; a base of 0 gives 0 instead of dividing by
    // it.
    double cumulative = base->nav > 0 ? (p.nav / base->nav - 1) * 100 : 0;
    double bench = base->benchmark > 0 ? (p.benchmark / base->benchmark - 1) * 100 : 0;
    equity.push_back({{"asOf", at}, {"cumulativeReturnPct", cumulative}, {"benchmarkReturnPct", bench}});
    // Drawdown stays a fraction, unlike the percent returns above.
    drawdown.push_back({{"asOf", at}, {"ddPct", peak > 0 ? p.nav / peak - 1 : 0.0}});
  }
  return {{"equity", std::move(equity)}, {"drawdown", std::move(drawdown)}};
}

json metrics(const std::vector<NavPoint>& history, const std::vector<BotTrade>& trades) {
  std::vector<double> r = returns(history, false), rb = returns(history, true);
  // The last 30 returns, or all of them when there are fewer.
  std::vector<double> last30(r.end() - std::min<std::ptrdiff_t>(30, static_cast<std::ptrdiff_t>(r.size())), r.end());
  // Annualised with √252: a mean daily return of 0.1% over a 1% deviation gives 0.1 × 15.87 ≈
  // 1.59.
  double sharpe = stdev(last30) > 0 ? mean(last30) / stdev(last30) * std::sqrt(trading_days) : NAN;
  std::vector<double> downside;
  for (double x : last30) downside.push_back(std::min(0.0, x));
  // The downside deviation divides by every return in the window, with gains counted as 0.
  double down_dev = last30.size() >= 2 ? std::sqrt(std::inner_product(downside.begin(), downside.end(),
                                                                      downside.begin(), 0.0) /
                                                   static_cast<double>(last30.size()))
                                       : NAN;
  double sortino = down_dev > 0 ? mean(last30) / down_dev * std::sqrt(trading_days) : NAN;

  double beta = NAN, alpha = NAN;
  // Beta pairs returns by index, so it is computed only when both lists kept the same number;
  // alpha is annualised over 252 days.
  if (r.size() == rb.size() && r.size() >= 2) {
    double mr = mean(r), mb = mean(rb), cov = 0, var = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
      cov += (r[i] - mr) * (rb[i] - mb);
      var += (rb[i] - mb) * (rb[i] - mb);
    }
    if (var > 0) {
      beta = cov / var;
      alpha = (mr - beta * mb) * trading_days;
    }
  }
  double max_dd = max_drawdown(history);
  double calmar = NAN;
  if (history.size() >= 2 && history.front().nav > 0 && max_dd < 0) {
    // Compound annual growth over the history's span, divided by the size of the worst drawdown: a
    // NAV doubling over 2 years is about 41.4% a year, and with a −0.2 drawdown that gives about
    // 2.07.
    double years = static_cast<double>(history.back().at - history.front().at) / (365.25 * 86'400'000.0);
    if (years > 0) calmar = (std::pow(history.back().nav / history.front().nav, 1 / years) - 1) / std::fabs(max_dd);
  }

  std::vector<double> wins, losses, holds;
  for (const auto& t : trades) {
    // Only closed trades with an exit, a close time and a positive entry price count toward the
    // win rate, the averages and the hold time.
    if (t.status != "CLOSED" || !t.exit_price || !t.closed_at || t.entry_price <= 0) continue;
    // A SELL gains when the price falls: entry 100 and exit 90 give +0.1.
    double ret = (t.side == "SELL" ? -1 : 1) * (*t.exit_price / t.entry_price - 1);
    (ret > 0 ? wins : losses).push_back(ret);
    holds.push_back(static_cast<double>(*t.closed_at - t.opened_at) / 86'400'000.0);
  }
  std::size_t closed = wins.size() + losses.size();
  // totalTrades counts every trade passed in, open ones included, while winRate covers only the
  // closed trades counted above.
  return {
      {"alpha", number_or_null(alpha)},
      {"winRate", closed ? json(static_cast<double>(wins.size()) / static_cast<double>(closed)) : json(nullptr)},
      {"sharpe30d", number_or_null(sharpe)},
      {"sortino30d", number_or_null(sortino)},
      {"calmar", number_or_null(calmar)},
      {"maxDdPct", max_dd},
      {"beta", number_or_null(beta)},
      {"avgHoldDays", holds.empty() ? json(nullptr) : json(mean(holds))},
      {"avgWin", wins.empty() ? json(nullptr) : json(mean(wins))},
      {"avgLoss", losses.empty() ? json(nullptr) : json(mean(losses))},
      {"totalTrades", trades.size()},
  };
}

double ytd_return_pct(const std::vector<NavPoint>& history, double initial, double nav, Seconds now) {
  market::Day today = market::day_of(now);
  std::int64_t year_start = market::start_of(market::days_from_civil(market::civil_from_days(today).year, 1, 1)) * 1000;
  double base = initial;
  for (const auto& p : history)
    if (p.at < year_start) base = p.nav;
  return base > 0 ? (nav / base - 1) * 100 : 0;
}

}  // namespace vexa::server::bot
