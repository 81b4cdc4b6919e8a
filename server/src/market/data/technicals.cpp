/*
 * Computes classic indicators from vectors of closes ordered oldest first, where the last element
 * is the latest bar, and builds two JSON answers from the daily bars of one instrument. The
 * indicator functions are pure: `sma` and `ema_series` are shared building blocks, `macd` chains
 * three EMA series, and `bollinger` reuses `sma` for its middle line. `summary` reads a long daily
 * history and reports each indicator only when there are enough closes for it. `structure` walks a
 * shorter history once, bar by bar, to collect swing points, breaks of the latest swing levels and
 * three-bar gaps, then derives a bias from the last break and the 50-day average.
 */
#include "market/data/technicals.hpp"

#include <algorithm>
#include <cmath>

#include "market/data/format.hpp"

namespace vexa::server::market::technicals {

std::optional<double> rsi(const std::vector<double>& closes, std::size_t period) {
  // There are `period` differences, so `period + 1` closes are needed; with the default 14 that is
  // 15 closes.
  if (closes.size() < period + 1) return std::nullopt;
  double gain = 0, loss = 0;
  for (std::size_t i = 1; i <= period; ++i) {
    double d = closes[i] - closes[i - 1];
    (d > 0 ? gain : loss) += std::abs(d);
  }
  // The first averages are plain means over the first `period` differences. Every later difference
  // is blended in with Wilder's weight (period − 1)/period. Example with period 14: an average
  // gain of 1.0 followed by a +2 move gives (1.0·13 + 2)/14 ≈ 1.071.
  gain /= static_cast<double>(period);
  loss /= static_cast<double>(period);
  for (std::size_t i = period + 1; i < closes.size(); ++i) {
    double d = closes[i] - closes[i - 1];
    gain = (gain * static_cast<double>(period - 1) + std::max(d, 0.0)) / static_cast<double>(period);
    loss = (loss * static_cast<double>(period - 1) + std::max(-d, 0.0)) / static_cast<double>(period);
  }
  // With no losses the ratio is undefined, so a strictly rising series reports 100 and a
  // completely flat one reports 50.
  if (loss == 0) return gain == 0 ? 50.0 : 100.0;
  // Example: average gain 1 and average loss 0.5 give RS 2, so the result is 100 − 100/3 ≈ 66.67.
  return 100 - 100 / (1 + gain / loss);
}

std::optional<double> sma(const std::vector<double>& closes, std::size_t period) {
  // Rejecting a period of 0 avoids a division by zero. The average covers only the last `period`
  // closes.
  if (closes.size() < period || period == 0) return std::nullopt;
  double sum = 0;
  for (std::size_t i = closes.size() - period; i < closes.size(); ++i) sum += closes[i];
  return sum / static_cast<double>(period);
}

std::vector<double> ema_series(const std::vector<double>& values, std::size_t period) {
  std::vector<double> out;
  if (values.size() < period || period == 0) return out;
  // Smoothing factor: a period of 12 gives k = 2/13 ≈ 0.154, so each new value carries about 15%
  // of the weight.
  double k = 2.0 / (static_cast<double>(period) + 1);
  double seed = 0;
  for (std::size_t i = 0; i < period; ++i) seed += values[i];
  double e = seed / static_cast<double>(period);
  // The output holds values.size() − period + 1 entries. out[0] lines up with values[period − 1]
  // and the last entry with the last value, which is what `macd` relies on to align the two
  // series.
  out.push_back(e);
  for (std::size_t i = period; i < values.size(); ++i) {
    e = values[i] * k + e * (1 - k);
    out.push_back(e);
  }
  return out;
}

std::optional<Macd> macd(const std::vector<double>& closes, std::size_t fast, std::size_t slow,
                         std::size_t signal) {
  // With the defaults, 35 closes give a MACD line of 10 entries, enough to seed the 9-period
  // signal.
  if (closes.size() < slow + signal) return std::nullopt;
  auto f = ema_series(closes, fast), s = ema_series(closes, slow);
  // Align the fast series with the slow one: both end at the last close.
  std::vector<double> line;
  // Both series end on the same close, so the fast series has `slow − fast` extra leading entries.
  // Example: 100 closes with 12/26 give 89 and 75 entries, an offset of 14.
  std::size_t offset = f.size() - s.size();
  for (std::size_t i = 0; i < s.size(); ++i) line.push_back(f[i + offset] - s[i]);
  auto sig = ema_series(line, signal);
  if (sig.empty()) return std::nullopt;
  Macd m;
  m.value = line.back();
  m.signal = sig.back();
  m.histogram = m.value - m.signal;
  return m;
}

std::optional<Bands> bollinger(const std::vector<double>& closes, std::size_t period, double width) {
  auto mid = sma(closes, period);
  if (!mid) return std::nullopt;
  double var = 0;
  for (std::size_t i = closes.size() - period; i < closes.size(); ++i)
    var += (closes[i] - *mid) * (closes[i] - *mid);
  // This is the population deviation, dividing by `period`. Example: closes 1, 2, 3 with period 3
  // give mean 2, variance 2/3 and sd ≈ 0.816, so a width of 2 puts the upper band near 3.63.
  double sd = std::sqrt(var / static_cast<double>(period));
  return Bands{*mid + width * sd, *mid, *mid - width * sd};
}

namespace {

// Fetches the daily bars of the instrument's series, from `days` days before today up to today, as
// seen at `now`.
std::vector<Bar> history(MarketService& market, const Instrument& in, Seconds now, int days) {
  Day today = day_of(now);
  return market.engine().daily(market.index(in), today - days, today, now);
}

std::vector<double> closes_of(const std::vector<Bar>& bars) {
  std::vector<double> out;
  for (const Bar& b : bars) out.push_back(b.close);
  return out;
}

// Shorthand so that every price placed in the answers passes through `format::price`.
double p(double v) { return format::price(v); }

}  // namespace

Json summary(MarketService& market, const Instrument& in, Seconds now) {
  // The price below is the live quote, not the last close, so it can disagree with the indicators
  // computed from closes. Each indicator key is added only when its function returns a value, so a
  // short history gives a smaller object instead of an error.
  auto bars = history(market, in, now, 420);
  auto closes = closes_of(bars);
  double price = market.quote(in, now).snap.price;
  Json j{{"symbol", in.symbol}, {"price", p(price)}, {"asOf", format::iso(now)}, {"timeframe", "1Day"}};
  if (auto r = rsi(closes)) {
    // The overbought and oversold cases are tested first; only the 30–70 middle is split further.
    // Example: 44.9 is bearish, while 55 is neutral because the bullish case needs strictly above
    // 55.
    std::string interpretation = *r <= 30   ? "oversold"
                                 : *r >= 70 ? "overbought"
                                 : *r < 45  ? "bearish"
                                 : *r > 55  ? "bullish"
                                            : "neutral";
    j["rsi"] = {{"value", format::fixed(*r, 2)}, {"interpretation", interpretation}, {"period", 14}};
  }
  Json s = Json::object();
  // Each smaNN key appears only when there are at least NN closes, so "sma" can be an empty
  // object.
  for (std::size_t period : {20, 50, 200})
    if (auto v = sma(closes, period)) s["sma" + std::to_string(period)] = p(*v);
  j["sma"] = s;
  if (auto m = macd(closes)) {
    // A positive histogram means the line is above its signal. It reads "bullish" if the line is
    // also above zero and "recovering" otherwise. With a non-positive histogram, a positive line
    // reads "weakening" and anything else reads "bearish".
    std::string interpretation = m->histogram > 0 && m->value > 0 ? "bullish"
                                 : m->histogram > 0               ? "recovering"
                                 : m->value > 0                   ? "weakening"
                                                                  : "bearish";
    j["macd"] = {{"value", format::fixed(m->value, 4)},
                 {"signal", format::fixed(m->signal, 4)},
                 {"histogram", format::fixed(m->histogram, 4)},
                 {"interpretation", interpretation}};
  }
  if (auto b = bollinger(closes)) {
    // An exact touch of the upper band falls to "upper_half", and one of the lower band to
    // "lower_half", because only strict crossings count as outside.
    std::string position = price > b->upper     ? "above_upper"
                           : price < b->lower   ? "below_lower"
                           : price >= b->middle ? "upper_half"
                                                : "lower_half";
    j["bbands"] = {
        {"upper", p(b->upper)}, {"middle", p(b->middle)}, {"lower", p(b->lower)}, {"position", position}};
  }
  return j;
}

Json structure(MarketService& market, const Instrument& in, Seconds now, text::Lang lang) {
  auto bars = history(market, in, now, 270);
  double price = market.quote(in, now).snap.price;
  bool es = lang == text::Lang::es;
  Json highs = Json::array(), lows = Json::array(), breaks = Json::array(), gaps = Json::array();
  std::size_t n = bars.size();
  // A pivot must beat every bar within `w` on each side strictly, so a tie disqualifies it. Bars
  // without `w` neighbours on both sides never qualify.
  auto is_pivot = [&](std::size_t i, std::size_t w, bool high) {
    if (i < w || i + w >= n) return false;
    for (std::size_t k = i - w; k <= i + w; ++k) {
      if (k == i) continue;
      if (high ? bars[k].high >= bars[i].high : bars[k].low <= bars[i].low) return false;
    }
    return true;
  };
  // Swings, then the breaks of the latest swing levels by a close: a break with the trend is a BOS, one
  // against it a change of character.
  int trend = 0;
  double last_high = 0, last_low = 0;
  bool high_live = false, low_live = false;
  for (std::size_t i = 0; i < n; ++i) {
    // A 2-bar pivot at i − 2 can only be confirmed once bar i exists, so a level becomes breakable
    // only from the bar that confirms it. The "major" test looks 5 bars to each side, which
    // reaches bars after i.
    if (i >= 2 && is_pivot(i - 2, 2, true)) {
      last_high = bars[i - 2].high;
      high_live = true;
      highs.push_back({{"price", p(last_high)},
                       {"date", format::date(day_of(bars[i - 2].time))},
                       {"strength", is_pivot(i - 2, 5, true) ? "major" : "minor"}});
    }
    if (i >= 2 && is_pivot(i - 2, 2, false)) {
      last_low = bars[i - 2].low;
      low_live = true;
      lows.push_back({{"price", p(last_low)},
                      {"date", format::date(day_of(bars[i - 2].time))},
                      {"strength", is_pivot(i - 2, 5, false) ? "major" : "minor"}});
    }
    // A close above the latest swing high is a break. Clearing `high_live` stops the same level
    // from breaking again until a new swing high replaces it. The first break, with `trend` still
    // 0, counts as a BOS.
    if (high_live && bars[i].close > last_high) {
      breaks.push_back({{"type", trend < 0 ? "CHoCH" : "BOS"},
                        {"direction", "bullish"},
                        {"price", p(last_high)},
                        {"date", format::date(day_of(bars[i].time))}});
      trend = 1;
      high_live = false;
    }
    // This mirrors the bullish case. It runs after it, so if both fire on one bar the trend ends
    // bearish.
    if (low_live && bars[i].close < last_low) {
      breaks.push_back({{"type", trend > 0 ? "CHoCH" : "BOS"},
                        {"direction", "bearish"},
                        {"price", p(last_low)},
                        {"date", format::date(day_of(bars[i].time))}});
      trend = -1;
      low_live = false;
    }
    if (i >= 2) {
      // Three-bar gap: the middle bar leaves a range untouched by the bars before and after it.
      // Example: bar i − 2 high 10 and bar i low 10.5 give a bullish gap from 10 to 10.5 with
      // midpoint 10.25.
      bool bullish = bars[i].low > bars[i - 2].high, bearish = bars[i].high < bars[i - 2].low;
      if (bullish || bearish) {
        double lo = bullish ? bars[i - 2].high : bars[i].high, hi = bullish ? bars[i].low : bars[i - 2].low;
        bool filled = false;
        // A gap counts as filled once any later bar reaches its far edge: the low edge for a
        // bullish gap, the high edge for a bearish one.
        for (std::size_t k = i + 1; k < n && !filled; ++k)
          filled = bullish ? bars[k].low <= lo : bars[k].high >= hi;
        double mid = (lo + hi) / 2;
        // The date is that of the middle bar. percentFromCurrent is relative to the live price; a
        // midpoint of 10.25 against a price of 10 gives 2.5.
        gaps.push_back({{"type", bullish ? "bullish" : "bearish"},
                        {"filled", filled},
                        {"date", format::date(day_of(bars[i - 1].time))},
                        {"lowPrice", p(lo)},
                        {"highPrice", p(hi)},
                        {"midpoint", p(mid)},
                        {"percentFromCurrent", format::fixed((mid - price) / price * 100, 2)}});
      }
    }
  }
  Json previous = Json::object();
  // bars[n − 1] is the latest bar, so the previous day is bars[n − 2], and at least two bars are
  // needed.
  if (n >= 2) {
    const Bar& prev = bars[n - 2];
    previous["previousDayHigh"] = p(prev.high);
    previous["previousDayLow"] = p(prev.low);
    // ISO weekdays run from Monday = 1 to Sunday = 7, so a latest bar on a Thursday steps back 3
    // days. The previous week is the 7 days before that Monday.
    Day last_monday = day_of(bars[n - 1].time) - (iso_weekday(day_of(bars[n - 1].time)) - 1);
    double wh = 0, wl = 0;
    bool any = false;
    for (const Bar& b : bars) {
      Day d = day_of(b.time);
      if (d >= last_monday - 7 && d < last_monday) {
        // The first bar in the week seeds both extremes, so negative or zero prices are still
        // compared correctly.
        wh = any ? std::max(wh, b.high) : b.high;
        wl = any ? std::min(wl, b.low) : b.low;
        any = true;
      }
    }
    if (any) {
      previous["previousWeekHigh"] = p(wh);
      previous["previousWeekLow"] = p(wl);
    }
  }
  auto fifty = sma(closes_of(bars), 50);
  // Bullish needs the last break to be bullish and the price at or above the 50-day average;
  // bearish mirrors this. With no average both rely on the breaks alone, and with no break at all
  // the answer is neutral.
  std::string bias = trend > 0 && (!fifty || price >= *fifty)   ? "bullish"
                     : trend < 0 && (!fifty || price <= *fifty) ? "bearish"
                                                                : "neutral";
  std::string reason;
  if (bias == "bullish")
    reason = es ? "Máximos y mínimos crecientes con el precio sobre la media de 50 sesiones."
                : "Higher highs and higher lows with price above the 50-day average.";
  else if (bias == "bearish")
    reason = es ? "Máximos y mínimos decrecientes con el precio bajo la media de 50 sesiones."
                : "Lower highs and lower lows with price below the 50-day average.";
  else
    reason = es ? "La estructura y la media de 50 sesiones no coinciden: mercado en rango."
                : "Structure and the 50-day average disagree: the market is ranging.";
  return Json{{"symbol", in.symbol},        {"bias", bias},
              {"biasReason", reason},       {"currentPrice", p(price)},
              {"structureBreaks", breaks},  {"swingHighs", highs},
              {"swingLows", lows},          {"fairValueGaps", gaps},
              {"previousLevels", previous}, {"timeframe", "1Day"},
              {"asOf", format::iso(now)}};
}

}  // namespace vexa::server::market::technicals
