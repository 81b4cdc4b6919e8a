/*
 * Builds the JSON detail views of a commodity from the engine's daily history and the live quote.
 * statistics reads about five years of daily bars once and derives the 52-week range, drawdowns,
 * average volume, returns since past dates and annualised volatility. related lists the other
 * commodities of the same category from the commodities board. seasonality compares closes at
 * month boundaries over past whole years. Every view is computed as of the `now` passed in.
 */
#include "market/data/commodity.hpp"

#include <algorithm>
#include <cmath>

#include "market/data/format.hpp"
#include "market/data/quotes.hpp"

namespace vexa::server::market::commodity {
namespace {

// Sample standard deviation of daily log returns over the last n returns (n + 1 closes),
// annualised with 252 trading days and given in percent. E.g. a daily deviation of 0.01 gives
// sqrt(0.0001 * 252) * 100 ≈ 15.9. Fewer than three bars, or fewer than two returns, give 0.
double volatility(const std::vector<Bar>& bars, std::size_t n) {
  if (bars.size() < 3) return 0;
  std::size_t from = bars.size() > n + 1 ? bars.size() - n - 1 : 0;
  double sum = 0, sum2 = 0;
  std::size_t count = 0;
  for (std::size_t k = from + 1; k < bars.size(); ++k) {
    double r = std::log(bars[k].close / bars[k - 1].close);
    sum += r;
    sum2 += r * r;
    ++count;
  }
  if (count < 2) return 0;
  // The variance comes from running sums. The max with 0 keeps a rounding error from putting a
  // negative value under the root.
  double var = (sum2 - sum * sum / static_cast<double>(count)) / static_cast<double>(count - 1);
  return std::sqrt(std::max(var, 0.0) * 252) * 100;
}

const char* const month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

}  // namespace

Json statistics(MarketService& market, const Instrument& in, Seconds now) {
  std::size_t i = market.index(in);
  Day today = day_of(now);
  auto bars = market.engine().daily(i, add_months(today, -61), today, now);
  double price = market.quote(in, now).snap.price;
  // Percent change from the close on `from` to the current price, rounded to two places. It is 0
  // when that close is not positive.
  auto since = [&](Day from) {
    double base = market.engine().close_of(i, from);
    return base > 0 ? format::fixed((price / base - 1) * 100, 2) : 0.0;
  };
  Day year_ago = add_months(today, -12);
  // The loop skips bars older than a year. low starts at 0, so the first bar's low is taken. The
  // drawdown is measured from the running peak close. With no bar inside the year, high and low
  // stay 0 and both dates stay today.
  double high = 0, low = 0, peak = 0, max_dd = 0;
  Day high_day = today, low_day = today;
  double vol20 = 0;
  int n20 = 0;
  for (std::size_t k = 0; k < bars.size(); ++k) {
    const Bar& b = bars[k];
    if (day_of(b.time) < year_ago) continue;
    if (b.high > high) high = b.high, high_day = day_of(b.time);
    if (low == 0 || b.low < low) low = b.low, low_day = day_of(b.time);
    peak = std::max(peak, b.close);
    max_dd = std::max(max_dd, (peak - b.close) / peak * 100);
  }
  // Averages the volume of the last 20 bars, or of all bars when fewer; n20 counts them, so an
  // empty history gives 0.
  for (std::size_t k = bars.size() > 20 ? bars.size() - 20 : 0; k < bars.size(); ++k, ++n20)
    vol20 += bars[k].volume;
  // ytdReturn starts from the close of the day before January 1. currentDrawdown is measured from
  // the 52-week high and never goes below 0.
  return Json{
      {"symbol", in.symbol},
      {"name", in.name},
      {"category", in.category},
      {"price", format::price(price)},
      {"week52High", format::price(high)},
      {"week52HighDate", format::date(high_day)},
      {"week52Low", format::price(low)},
      {"week52LowDate", format::date(low_day)},
      {"avgVolume20d", format::whole(n20 ? vol20 / n20 : 0)},
      {"return1M", since(add_months(today, -1))},
      {"return3M", since(add_months(today, -3))},
      {"return6M", since(add_months(today, -6))},
      {"return1Y", since(add_months(today, -12))},
      {"return3Y", since(add_months(today, -36))},
      {"return5Y", since(add_months(today, -60))},
      {"ytdReturn", since(days_from_civil(civil_from_days(today).year, 1, 1) - 1)},
      {"volatility30d", format::fixed(volatility(bars, 21), 2)},
      {"volatility90d", format::fixed(volatility(bars, 63), 2)},
      {"volatility1Y", format::fixed(volatility(bars, 252), 2)},
      {"currentDrawdown", format::fixed(high > 0 ? std::max(0.0, (high - price) / high * 100) : 0, 2)},
      {"maxDrawdown1Y", format::fixed(max_dd, 2)},
      {"unit", in.unit},
      {"currency", in.currency}};
}

Json related(MarketService& market, const Instrument& in, Seconds now) {
  Json list = Json::array();
  // The board may hold the commodity itself; it is skipped, and only quotes of the same category
  // are kept.
  for (const Quote& q : *market.board(Board::commodities, now)) {
    if (q.instrument == &in || q.instrument->category != in.category) continue;
    list.push_back({{"symbol", q.instrument->symbol},
                    {"name", q.instrument->name},
                    {"price", format::price(q.snap.price)},
                    {"change", quotes::change(q)},
                    {"changePercent", quotes::change_percent(q)}});
  }
  return Json{{"symbol", in.symbol}, {"category", in.category}, {"related", list}};
}

Json seasonality(MarketService& market, const Instrument& in, int years, Seconds now) {
  // years is clamped to 1..7, and only whole past years are used. E.g. years 3 in 2026 covers
  // 2023, 2024 and 2025.
  years = std::clamp(years, 1, 7);
  std::size_t i = market.index(in);
  int this_year = civil_from_days(day_of(now)).year;
  Json months = Json::array();
  for (unsigned m = 1; m <= 12; ++m) {
    std::vector<double> returns;
    for (int y = this_year - years; y < this_year; ++y) {
      // A month's return runs from the close of the day before the month starts to the close of
      // its last day. Months whose start day is at or before the model's origin are skipped.
      Day start = days_from_civil(y, m, 1) - 1;
      Day end = add_months(days_from_civil(y, m, 1), 1) - 1;
      if (start <= market.engine().model().origin) continue;
      double a = market.engine().close_of(i, start), b = market.engine().close_of(i, end);
      if (a > 0) returns.push_back((b / a - 1) * 100);
    }
    double avg = 0;
    int up = 0, down = 0;
    // A zero return counts as positive.
    for (double r : returns) {
      avg += r;
      (r >= 0 ? up : down) += 1;
    }
    avg = returns.empty() ? 0 : avg / static_cast<double>(returns.size());
    std::sort(returns.begin(), returns.end());
    // Median of the sorted returns: the middle one for an odd count, the mean of the two middle
    // ones for an even count, and 0 when no year qualified.
    double median = returns.empty() ? 0
                    : returns.size() % 2
                        ? returns[returns.size() / 2]
                        : (returns[returns.size() / 2 - 1] + returns[returns.size() / 2]) / 2;
    months.push_back({{"month", m},
                      {"monthName", month_names[m - 1]},
                      {"avgReturn", format::fixed(avg, 2)},
                      {"medianReturn", format::fixed(median, 2)},
                      {"positiveCount", up},
                      {"negativeCount", down}});
  }
  return Json{{"symbol", in.symbol}, {"years", years}, {"monthlyReturns", months}};
}

}  // namespace vexa::server::market::commodity
