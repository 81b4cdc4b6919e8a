#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Calendar arithmetic on UTC instants without the C library's time zone state, so that every
// computation is the same on every machine.
namespace vexa::server::market {

using Seconds = std::int64_t;  // UTC seconds since 1970-01-01T00:00:00Z
using Millis = std::int64_t;
using Day = std::int32_t;  // days since 1970-01-01

inline constexpr Seconds seconds_per_day = 86'400;

struct Civil {
  int year;
  unsigned month;  // 1-12
  unsigned day;    // 1-31
};

Day days_from_civil(int year, unsigned month, unsigned day);
Civil civil_from_days(Day day);

// ISO weekday: 1 = Monday ... 7 = Sunday.
int iso_weekday(Day day);
inline bool is_weekend(Day day) { return iso_weekday(day) >= 6; }

inline Day day_of(Seconds t) {
  return static_cast<Day>(t >= 0 ? t / seconds_per_day : (t - seconds_per_day + 1) / seconds_per_day);
}
inline Seconds start_of(Day day) { return static_cast<Seconds>(day) * seconds_per_day; }

// Adds calendar months, keeping the day of month where it exists and clamping it otherwise (31 March - 1 month
// is 28/29 February).
Day add_months(Day day, int months);

// "2026-12-15".
std::optional<Day> parse_date(std::string_view text);
std::string format_date(Day day);
// "09:30" (also "24:00") as minutes after midnight.
std::optional<int> parse_hhmm(std::string_view text);
std::string format_hhmm(int minutes);

// Written instants are read by util::parse_calendar.
// "2026-12-15T15:00:00Z".
std::string format_instant(Seconds t);
// "2026-12-15T15:00:00.000Z".
std::string format_instant_ms(Millis t);

}  // namespace vexa::server::market
