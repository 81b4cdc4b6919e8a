/*
 * Checks the simulated market engine against itself. Quotes must match intraday and daily bars,
 * answers must not depend on call order, closed sessions must not move, derived instruments must
 * follow their legs, and volatility must fit each asset class. A single engine built over the
 * embedded catalogue is shared by all tests, so most tests see it after others have queried it;
 * the order test builds a second engine to compare. id() maps symbols to catalogue indexes, and
 * at() maps text to seconds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "market/catalogue/catalogue.hpp"
#include "market/sim/engine.hpp"
#include "util/checked.hpp"

namespace vexa::server::market {
namespace {

const Catalogue& catalogue() {
  static const Catalogue cat = Catalogue::load_embedded().value();
  return cat;
}

Engine& engine() {
  static Engine e(catalogue());
  return e;
}

// A missing symbol records a failure and falls back to index 0.
std::size_t id(const char* symbol) {
  const Instrument* in = catalogue().find(symbol);
  EXPECT_NE(in, nullptr) << symbol;
  return in ? catalogue().index_of(*in) : 0;
}

// The parse result is dereferenced directly, so callers pass only well-formed literals.
Seconds at(const char* text) { return *util::parse_calendar(text); }

// One instrument of every kind the engine builds differently.
const char* const kinds[] = {"AAPL", "^GSPC", "SPY", "TLT", "^TNX", "^VIX", "DX-Y.NYB", "EURUSD=X", "USDJPY=X",
                             "BTC-USD", "USDT-USD", "WBTC-USD", "GC=F", "SAN.MC", "0700.HK"};

// Moments that put those markets in every phase: regular session, pre-market, after-hours, overnight, a
// midday break, a weekend and a holiday.
const char* const moments[] = {"2026-12-15T15:07:30Z", "2026-12-15T10:15:00Z", "2026-12-15T22:41:10Z",
                               "2026-12-16T03:00:00Z", "2026-12-16T04:30:00Z", "2026-12-19T12:00:00Z",
                               "2026-11-26T17:00:00Z"};

TEST(Engine, QuotePriceIsTheLastIntradayBarClose) {
  for (const char* symbol : kinds) {
    for (const char* moment : moments) {
      Seconds now = at(moment);
      Snapshot s = engine().snapshot(id(symbol), now);
      // Five-minute bars (300 s) from four days back to one second past now, so the bar holding
      // now is included.
      auto bars = engine().bars(id(symbol), now - 4 * 86400, now + 1, now, 300);
      ASSERT_FALSE(bars.empty()) << symbol << " " << moment;
      EXPECT_DOUBLE_EQ(s.price, bars.back().close) << symbol << " " << moment;
      // The last bar never starts after the moment asked for.
      EXPECT_LE(bars.back().time, now);
      EXPECT_GT(s.price, 0);
    }
  }
}

TEST(Engine, DailyBarsAgreeWithTheQuote) {
  for (const char* symbol : kinds) {
    for (const char* moment : moments) {
      Seconds now = at(moment);
      std::size_t i = id(symbol);
      Snapshot s = engine().snapshot(i, now);
      // Twenty days of history ending one day past today, so today's bar is included when it
      // exists.
      auto days = engine().daily(i, day_of(now) - 20, day_of(now) + 1, now);
      ASSERT_GE(days.size(), 2u) << symbol << " " << moment;
      const Bar& last = days.back();
      // The day change is measured from the close of the trading day before the quote's day.
      if (s.regular_started) {
        EXPECT_EQ(last.time, start_of(s.day)) << symbol << " " << moment;
        EXPECT_DOUBLE_EQ(s.previous_close, days[days.size() - 2].close) << symbol << " " << moment;
        EXPECT_DOUBLE_EQ(s.open, last.open) << symbol << " " << moment;
        EXPECT_DOUBLE_EQ(s.high, last.high) << symbol << " " << moment;
        EXPECT_DOUBLE_EQ(s.low, last.low) << symbol << " " << moment;
        EXPECT_DOUBLE_EQ(s.volume, last.volume) << symbol << " " << moment;
        // In extended hours the price can move past the daily close, so price is compared only
        // outside them.
        if (!s.extended) {
          EXPECT_DOUBLE_EQ(s.price, last.close) << symbol << " " << moment;
        }
      } else {
        // Before the session starts, the last bar is the previous trading day, and its close is
        // the reference.
        EXPECT_DOUBLE_EQ(s.previous_close, last.close) << symbol << " " << moment;
      }
      for (const Bar& b : days) {
        // Each bar's high and low must bound its open and close.
        EXPECT_GE(b.high, std::max(b.open, b.close)) << symbol;
        EXPECT_LE(b.low, std::min(b.open, b.close)) << symbol;
      }
    }
  }
}

TEST(Engine, SameAnswerWhateverWasAskedBefore) {
  // A fresh engine asked in another order (quote first, long history last) gives identical numbers.
  Engine other(catalogue());
  Seconds now = at("2026-12-15T16:20:00Z");
  for (const char* symbol : {"NVDA", "EURJPY=X", "ETH-USD", "IBE.MC", "QQQ"}) {
    std::size_t i = id(symbol);
    Snapshot fresh = other.snapshot(i, now);
    // The shared engine is asked for 400 days of history before the quote, while the fresh engine
    // answered the quote first.
    auto history_a = engine().daily(i, day_of(now) - 400, day_of(now), now);
    auto history_b = other.daily(i, day_of(now) - 400, day_of(now), now);
    Snapshot warm = engine().snapshot(i, now);
    EXPECT_DOUBLE_EQ(fresh.price, warm.price) << symbol;
    EXPECT_DOUBLE_EQ(fresh.high, warm.high) << symbol;
    ASSERT_EQ(history_a.size(), history_b.size()) << symbol;
    for (std::size_t k = 0; k < history_a.size(); ++k) {
      EXPECT_DOUBLE_EQ(history_a[k].close, history_b[k].close) << symbol << " " << k;
      EXPECT_DOUBLE_EQ(history_a[k].high, history_b[k].high) << symbol << " " << k;
      EXPECT_DOUBLE_EQ(history_a[k].volume, history_b[k].volume) << symbol << " " << k;
    }
  }
}

TEST(Engine, ClosedMarketsDoNotMove) {
  struct Span {
    const char* symbol;
    const char* from;
    const char* to;
  } still[] = {
      {"SAN.MC", "2026-12-18T17:00:00Z", "2026-12-21T07:59:00Z"},   // weekend
      {"AAPL", "2026-11-26T01:00:00Z", "2026-11-27T08:59:00Z"},     // Thanksgiving, outside the evening session
      {"AAPL", "2026-12-16T01:00:00Z", "2026-12-16T08:59:00Z"},     // overnight
      {"^GSPC", "2026-12-15T21:00:00Z", "2026-12-16T14:29:00Z"},    // an index has no extended hours
      {"0700.HK", "2026-12-15T04:00:00Z", "2026-12-15T04:59:00Z"},  // lunch break
      {"EURUSD=X", "2026-12-18T22:00:00Z", "2026-12-20T21:59:00Z"},  // forex weekend
      {"SPY", "2026-12-19T00:00:00Z", "2026-12-20T23:00:00Z"},
  };
  for (const auto& s : still) {
    std::size_t i = id(s.symbol);
    double first = engine().price_at(i, at(s.from));
    // Samples every half hour (1800 s) across the span. The end is checked separately because the
    // step may pass over it.
    for (Seconds t = at(s.from); t <= at(s.to); t += 1800)
      EXPECT_DOUBLE_EQ(engine().price_at(i, t), first) << s.symbol << " " << format_instant(t);
    EXPECT_DOUBLE_EQ(engine().price_at(i, at(s.to)), first) << s.symbol;
  }
  struct Moving {
    const char* symbol;
    const char* from;
    const char* to;
  } moving[] = {
      {"BTC-USD", "2026-12-19T10:00:00Z", "2026-12-19T11:00:00Z"},  // crypto trades on Saturday
      {"AAPL", "2026-12-15T10:00:00Z", "2026-12-15T13:00:00Z"},     // US pre-market
      {"AAPL", "2026-12-15T21:30:00Z", "2026-12-15T23:30:00Z"},     // US after-hours
      {"EURUSD=X", "2026-12-20T22:30:00Z", "2026-12-20T23:30:00Z"},  // forex opens Sunday evening
  };
  for (const auto& m : moving)
    EXPECT_NE(engine().price_at(id(m.symbol), at(m.from)), engine().price_at(id(m.symbol), at(m.to))) << m.symbol;
}

TEST(Engine, TradingDaysOnlyInDailyHistory) {
  Seconds now = at("2026-12-15T15:00:00Z");
  auto stock = engine().daily(id("AAPL"), *parse_date("2026-11-20"), day_of(now), now);
  for (const Bar& b : stock) {
    Day d = day_of(b.time);
    EXPECT_FALSE(is_weekend(d)) << format_date(d);
    EXPECT_NE(format_date(d), "2026-11-26");
  }
  auto coin = engine().daily(id("BTC-USD"), *parse_date("2026-11-20"), day_of(now), now);
  // Crypto has a bar for every calendar day, with both ends of the range included.
  EXPECT_EQ(coin.size(), static_cast<std::size_t>(day_of(now) - *parse_date("2026-11-20") + 1));
}

TEST(Engine, PricesStartFromTheCatalogueAndStayConsistent) {
  for (const char* symbol : {"AAPL", "SAN.MC", "BTC-USD", "GC=F"}) {
    const Instrument* in = catalogue().find(symbol);
    // The close on the anchor day must match the catalogue price to within one part in 100000.
    EXPECT_NEAR(engine().close_of(id(symbol), *parse_date("2025-06-30")), in->price, in->price * 1e-5) << symbol;
  }
  // Crosses equal the product of their legs; trackers keep their ratio.
  for (Seconds t = at("2026-12-14T00:00:00Z"); t < at("2026-12-16T00:00:00Z"); t += 3600 + 17) {
    double eurusd = engine().price_at(id("EURUSD=X"), t), usdjpy = engine().price_at(id("USDJPY=X"), t);
    // Derived prices are kept to single precision in log space: a relative error below 1e-6.
    EXPECT_NEAR(engine().price_at(id("EURJPY=X"), t), eurusd * usdjpy, 2e-6 * eurusd * usdjpy);
  }
  Seconds a = at("2026-12-15T15:00:00Z"), b = at("2026-12-15T20:00:00Z");
  EXPECT_NEAR(engine().price_at(id("SPY"), a) / engine().price_at(id("^GSPC"), a),
              engine().price_at(id("SPY"), b) / engine().price_at(id("^GSPC"), b), 2e-6);
}

double yearly_volatility(const char* symbol) {
  Seconds now = at("2026-12-15T23:00:00Z");
  // Daily closes over about three years, up to the evening of now.
  auto days = engine().daily(id(symbol), day_of(now) - 3 * 365, day_of(now), now);
  double sum = 0, sum2 = 0;
  for (std::size_t k = 1; k < days.size(); ++k) {
    // The log return between consecutive closes.
    double r = std::log(days[k].close / days[k - 1].close);
    sum += r;
    sum2 += r * r;
  }
  // n counts returns, which is one fewer than the number of closes.
  double n = static_cast<double>(days.size() - 1);
  // Symbols starting with B or U are annualised over 365 days, and all others over 252.
  double per_year = symbol[0] == 'B' || symbol[0] == 'U' ? 365 : 252;
  // Sample variance of daily returns, computed as (sum of squares minus sum squared over n)
  // divided by (n minus 1), times the days per year, then square-rooted and given in percent. For
  // example, a daily deviation of 0.01 over 252 days gives about 15.9.
  return std::sqrt((sum2 - sum * sum / n) / (n - 1) * per_year) * 100;
}

TEST(Engine, VolatilityFitsEachClass) {
  struct Case {
    const char* symbol;
    double low;
    double high;
  } cases[] = {
      {"^GSPC", 8, 28},    {"AAPL", 15, 50},   {"KO", 8, 35},      {"BTC-USD", 35, 110},
      {"USDT-USD", 0, 2},  {"EURUSD=X", 3, 15}, {"USDHKD=X", 0, 3},  {"GC=F", 8, 30},
      {"NG=F", 30, 90},    {"^VIX", 40, 200},
  };
  for (const auto& c : cases) {
    // The bounds are annual volatility in percent.
    double v = yearly_volatility(c.symbol);
    EXPECT_GE(v, c.low) << c.symbol;
    EXPECT_LE(v, c.high) << c.symbol;
  }
}

TEST(Engine, IntradayBarsAggregateMinutes) {
  Seconds now = at("2026-12-15T20:10:00Z");
  std::size_t i = id("MSFT");
  // One-minute bars over the first two hours of the session, read at a later moment.
  auto minutes = engine().minutes(i, at("2026-12-15T14:30:00Z"), at("2026-12-15T16:30:00Z"), now);
  auto hours = engine().bars(i, at("2026-12-15T14:30:00Z"), at("2026-12-15T16:30:00Z"), now, 3600);
  ASSERT_EQ(hours.size(), 3u);  // 14:30-15:00, 15:00-16:00, 16:00-16:30
  for (const Bar& h : hours) {
    double high = 0, low = 1e300, volume = 0;
    for (const auto& m : minutes)
      if (m.start >= h.time && m.start < h.time + 3600) {
        high = std::max(high, m.high);
        low = std::min(low, m.low);
        volume += m.volume;
      }
    EXPECT_DOUBLE_EQ(h.high, high);
    EXPECT_DOUBLE_EQ(h.low, low);
    EXPECT_DOUBLE_EQ(h.volume, volume);
  }
  // The first hour opens at the first minute's open, and the last hour closes at the last minute's
  // close.
  EXPECT_DOUBLE_EQ(hours.front().open, minutes.front().open);
  EXPECT_DOUBLE_EQ(hours.back().close, minutes.back().close);
}

}  // namespace
}  // namespace vexa::server::market
