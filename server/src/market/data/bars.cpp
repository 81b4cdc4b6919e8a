/*
 * Turns chart requests into bar lists. parse_resolution gives the bar width, and range_window or
 * date_window gives a half-open [from, to) window. fetch reads the bars from the engine behind
 * MarketService, and bar and list render them as JSON. Windows for "1D" and "1W" follow the
 * instrument's exchange sessions rather than calendar days. fetch refuses answers over max_bars
 * and, when an intraday window is empty, falls back to the latest session.
 */
#include "market/data/bars.hpp"

#include "util/checked.hpp"

#include "market/data/format.hpp"

namespace vexa::server::market::bars {

// Matching is case-insensitive through to_lower. The result is the bar width in seconds, with
// daily and weekly as their own constants. Unknown text gives nullopt.
std::optional<int> parse_resolution(std::string_view text) {
  std::string t = to_lower(text);
  if (t == "1min" || t == "minute" || t == "1m") return 60;
  if (t == "5min" || t == "5m") return 300;
  if (t == "15min" || t == "15m") return 900;
  if (t == "30min" || t == "30m") return 1800;
  if (t == "1hour" || t == "hourly" || t == "1h" || t == "60min" || t == "hour") return 3600;
  if (t == "4hour" || t == "4h") return 14'400;
  if (t == "1day" || t == "daily" || t == "1d" || t == "day") return daily;
  if (t == "1week" || t == "weekly" || t == "1w" || t == "week") return weekly;
  return std::nullopt;
}

util::Result<Window> range_window(MarketService& market, const Instrument& in, std::string_view range_text,
                                  Seconds now) {
  std::string range = to_upper(range_text);
  const Schedule& sch = market.schedule(in);
  Day today = day_of(now);
  // Every window ends one second past now, so with the exclusive end a bar stamped at now is still
  // included.
  Window w{0, now + 1};
  if (range == "1D" || range == "1W") {
    // Starts from the latest session begun by now. For "1W" it steps back four trading days,
    // giving five sessions; with no holidays, a Monday steps back to the previous Tuesday. from is
    // that session's first activity, so pre-market bars are kept.
    Day first = sch.current_day(now);
    if (range == "1W")
      for (int i = 0; i < 4; ++i) first = sch.previous_trading_day(first);
    w.from = sch.day(first).first_activity();
    return w;
  }
  int months = range == "1M"    ? 1
               : range == "3M"  ? 3
               : range == "6M"  ? 6
               : range == "1Y"  ? 12
               : range == "2Y"  ? 24
               : range == "5Y"  ? 60
               : range == "MAX" ? 90
                                : 0;
  // YTD starts at UTC midnight of January 1 of the current UTC year.
  if (range == "YTD") {
    w.from = start_of(days_from_civil(civil_from_days(today).year, 1, 1));
    return w;
  }
  if (months == 0) return util::Error{"range must be one of 1D, 1W, 1M, 3M, 6M, YTD, 1Y, 5Y"};
  // Other ranges go back whole months from today's UTC midnight through add_months; e.g. "3M" on a
  // day in May starts in February.
  w.from = start_of(add_months(today, -months));
  return w;
}

namespace {

// The shared checked reading: inside the calendar window, so no span computed from it can overflow.
std::optional<Seconds> parse_moment(std::string_view text) { return util::parse_time(text); }

}  // namespace

util::Result<Window> date_window(std::string_view start, std::string_view end, Seconds now) {
  // The default window runs from UTC midnight of yesterday to just past now.
  Window w{start_of(day_of(now) - 1), now + 1};
  if (!start.empty()) {
    auto t = parse_moment(start);
    if (!t) return util::Error{"start must be a date such as 2026-12-15"};
    w.from = *t;
  }
  // A 10-character end, such as 2026-12-15, is taken as a bare date and covers its whole day. A
  // longer instant is made inclusive with one extra second.
  if (!end.empty()) {
    auto t = parse_moment(end);
    if (!t) return util::Error{"end must be a date such as 2026-12-15"};
    // A bare date includes its whole day.
    w.to = end.size() == 10 ? *t + seconds_per_day : *t + 1;
  }
  // Since end is exclusive, a start equal to the end leaves an empty window and is rejected too.
  if (w.to <= w.from) return util::Error{"end must not be before start"};
  return w;
}

util::Result<std::vector<Bar>> fetch(MarketService& market, const Instrument& in, int resolution, Window w,
                                     Seconds now) {
  Engine& engine = market.engine();
  std::size_t i = market.index(in);
  // to is clipped to now + 1, so no future bars are requested.
  Seconds to = std::min(w.to, now + 1);
  if (resolution >= daily) {
    // Daily and weekly requests are counted in days, intraday requests in bars of the given width.
    // E.g. five years of 1-minute bars is about 2.6 million bars and is refused.
    if ((to - w.from) / daily > static_cast<Seconds>(max_bars))
      return util::Error{"too many bars: choose a shorter window"};
    // The last day is day_of(to - 1) because to is exclusive.
    auto days = engine.daily(i, day_of(w.from), day_of(to - 1), now);
    if (resolution == daily) return days;
    // Weeks start on Monday.
    std::vector<Bar> weeks;
    for (const Bar& b : days) {
      Day d = day_of(b.time);
      // Each daily bar is keyed to the Monday of its ISO week. Only the last week built is
      // compared, so days of one week are merged only when they arrive together. A new week copies
      // the day's bar; later days widen high and low, replace the close and add volume.
      Seconds monday = start_of(d - (iso_weekday(d) - 1));
      if (weeks.empty() || weeks.back().time != monday) {
        weeks.push_back(b);
        weeks.back().time = monday;
      } else {
        Bar& wk = weeks.back();
        wk.high = std::max(wk.high, b.high);
        wk.low = std::min(wk.low, b.low);
        wk.close = b.close;
        wk.volume += b.volume;
      }
    }
    return weeks;
  }
  if ((to - w.from) / resolution > static_cast<Seconds>(max_bars))
    return util::Error{"too many bars: choose a coarser timeframe or a shorter window"};
  auto out = engine.bars(i, w.from, to, now, resolution);
  if (out.empty() && to > w.from) {
    // Nothing traded in the window: show the latest session before its end.
    const Schedule& sch = engine.schedule(i);
    Day last = sch.current_day(to - 1);
    DaySchedule ds = sch.day(last);
    // The fallback session is read from its first activity to the later of its close and
    // post-market close.
    out = engine.bars(i, ds.first_activity(), std::max(ds.post_close, ds.close), now, resolution);
  }
  return out;
}

// Prices and volume pass through the format helpers. The ISO date is added only when with_date is
// set.
Json bar(const Bar& b, bool with_date) {
  Json j{{"time", b.time},
         {"open", format::price(b.open)},
         {"high", format::price(b.high)},
         {"low", format::price(b.low)},
         {"close", format::price(b.close)},
         {"volume", format::whole(b.volume)}};
  if (with_date) j["date"] = format::iso(b.time);
  return j;
}

Json list(const std::vector<Bar>& bars, bool with_date) {
  Json out = Json::array();
  for (const Bar& b : bars) out.push_back(bar(b, with_date));
  return out;
}

}  // namespace vexa::server::market::bars
