#include "market/time/time_zone.hpp"

namespace vexa::server::market {
namespace {

// The n-th (1-based) Sunday of a month, or the last one for n = 0.
Day sunday_of(int year, unsigned month, int n) {
  if (n == 0) {
    Day last = days_from_civil(year + (month == 12), month == 12 ? 1 : month + 1, 1) - 1;
    return last - (iso_weekday(last) % 7);
  }
  Day first = days_from_civil(year, month, 1);
  Day sunday = first + (7 - iso_weekday(first)) % 7;
  return sunday + 7 * (n - 1);
}

}  // namespace

bool TimeZone::daylight_at(Seconds utc) const {
  if (dst == DstRule::none) return false;
  int year = civil_from_days(day_of(utc + standard_offset * 60)).year;
  switch (dst) {
    case DstRule::us: {
      // 02:00 local standard time on the second Sunday of March to 02:00 local daylight time on the first Sunday
      // of November.
      Seconds start = start_of(sunday_of(year, 3, 2)) + 2 * 3600 - standard_offset * 60;
      Seconds end = start_of(sunday_of(year, 11, 1)) + 2 * 3600 - (standard_offset + 60) * 60;
      return utc >= start && utc < end;
    }
    case DstRule::eu: {
      Seconds start = start_of(sunday_of(year, 3, 0)) + 3600;
      Seconds end = start_of(sunday_of(year, 10, 0)) + 3600;
      return utc >= start && utc < end;
    }
    case DstRule::au: {
      // Southern hemisphere: daylight time from October to April.
      Seconds end = start_of(sunday_of(year, 4, 1)) + 2 * 3600 - standard_offset * 60;
      Seconds start = start_of(sunday_of(year, 10, 1)) + 2 * 3600 - standard_offset * 60;
      return utc < end || utc >= start;
    }
    case DstRule::none:
      break;
  }
  return false;
}

int TimeZone::offset_at(Seconds utc) const { return standard_offset + (daylight_at(utc) ? 60 : 0); }

int TimeZone::local_minute(Seconds utc) const {
  Seconds local = utc + offset_at(utc) * 60;
  return static_cast<int>((local - start_of(day_of(local))) / 60);
}

Seconds TimeZone::to_utc(Day local_date, int minutes) const {
  Seconds local = start_of(local_date) + static_cast<Seconds>(minutes) * 60;
  Seconds guess = local - standard_offset * 60;
  return local - offset_at(guess) * 60;
}

}  // namespace vexa::server::market
