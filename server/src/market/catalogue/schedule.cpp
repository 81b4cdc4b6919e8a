/*
 * Turns one exchange's local session rules, read through x_ (open and close minutes, optional pre-
 * and post-market times, breaks, early closes and time zone), into UTC times. day builds the
 * intervals of one session date, the trading-day helpers step through dates with is_trading_day,
 * and current_day and phase combine them to place an instant inside a session and report when it
 * next opens or closes.
 */
#include "market/catalogue/schedule.hpp"

#include <algorithm>

namespace vexa::server::market {

bool Schedule::continuous() const {
  // Continuous sessions either span midnight to midnight or start the evening before and close at
  // that same clock time, such as 17:00 to 17:00.
  return (x_->open == 0 && x_->close == 1440) || (x_->opens_previous_day && x_->open == x_->close);
}

DaySchedule Schedule::day(Day d) const {
  DaySchedule s;
  s.date = d;
  const TimeZone& tz = x_->tz;
  // A session that opens the previous day takes its open from d - 1, while the close and breaks
  // use d itself.
  s.open = tz.to_utc(x_->opens_previous_day ? d - 1 : d, x_->open);
  int close_minutes = x_->close;
  if (auto it = x_->early_closes.find(d); it != x_->early_closes.end()) {
    close_minutes = it->second;
    s.early_close = true;
  }
  s.close = tz.to_utc(d, close_minutes);
  Seconds cursor = s.open;
  // A break counts only if it starts after the current cursor and before the close: open 9:00,
  // break 12:00–13:00, close 17:30 gives [9:00, 12:00) and [13:00, 17:30), and an early close at
  // 11:00 drops the break.
  for (auto [from, to] : x_->breaks) {
    Seconds b0 = tz.to_utc(d, from), b1 = tz.to_utc(d, to);
    if (b0 <= cursor || b0 >= s.close) continue;
    s.regular.push_back({cursor, b0});
    cursor = std::min(b1, s.close);
  }
  if (cursor < s.close) s.regular.push_back({cursor, s.close});
  // Without pre-market hours pre_open equals the open, which phase treats as having no pre phase.
  s.pre_open = x_->pre_open ? tz.to_utc(d, *x_->pre_open) : s.open;
  // After an early close the evening session keeps its usual length.
  s.post_close = !x_->post_close ? s.close
                 : s.early_close ? s.close + static_cast<Seconds>(*x_->post_close - x_->close) * 60
                                 : tz.to_utc(d, *x_->post_close);
  return s;
}

Day Schedule::previous_trading_day(Day d) const {
  // Searches at most 29 days back and falls back to the day before when none trades.
  for (Day p = d - 1; p > d - 30; --p)
    if (is_trading_day(p)) return p;
  return d - 1;
}

Day Schedule::next_trading_day(Day d) const {
  for (Day n = d + 1; n < d + 30; ++n)
    if (is_trading_day(n)) return n;
  return d + 1;
}

// Returns d itself when it trades, otherwise the nearest earlier trading day.
Day Schedule::on_or_before(Day d) const { return is_trading_day(d) ? d : previous_trading_day(d); }

Day Schedule::current_day(Seconds t) const {
  // The session of a date may start the evening before, so look one day ahead of the local date.
  Day candidate = x_->tz.local_day(t) + 1;
  // Walks back from the day after the local date, up to 40 days, returning the first trading day
  // whose first activity is not after t; a Sunday-evening open for Monday's date thus makes Monday
  // current.
  for (int i = 0; i < 40; ++i, --candidate) {
    if (!is_trading_day(candidate)) continue;
    if (day(candidate).first_activity() <= t) return candidate;
  }
  return candidate;
}

PhaseInfo Schedule::phase(Seconds t) const {
  PhaseInfo info;
  info.local_date = x_->tz.local_day(t);
  // A holiday is reported only on ISO weekdays 1 to 5.
  if (iso_weekday(info.local_date) <= 5) info.holiday = x_->holiday(info.local_date);
  Day current = current_day(t);
  DaySchedule today = day(current);
  bool in_regular = false;
  for (const auto& iv : today.regular)
    if (t >= iv.start && t < iv.end) in_regular = true;
  if (in_regular) {
    info.phase = Phase::open;
    info.closes_at = today.close;
    return info;
  }
  if (t < today.open) {
    info.phase = t >= today.pre_open && today.pre_open < today.open ? Phase::pre : Phase::closed;
    info.next_open = today.open;
    return info;
  }
  // Between open and close but outside every regular interval means a midday break, and the next
  // interval's start is the next open.
  if (t < today.close) {  // a midday break
    info.phase = Phase::closed;
    info.closes_at = today.close;
    for (const auto& iv : today.regular)
      if (iv.start > t) {
        info.next_open = iv.start;
        break;
      }
    return info;
  }
  // After the close the time is post-market until post_close, and the next open is that of the
  // following trading day.
  info.phase = t < today.post_close ? Phase::after : Phase::closed;
  info.next_open = day(next_trading_day(current)).open;
  return info;
}

}  // namespace vexa::server::market
