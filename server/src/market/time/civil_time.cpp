/*
 * Converts between day counts and calendar dates, weekdays and months, with integer arithmetic
 * only. It also parses and formats fixed-width dates, times of day and UTC instants. The parsers
 * reject text not exactly in the expected shape, as well as days past the month's end.
 */
#include "market/time/civil_time.hpp"

#include <cstdio>

namespace vexa::server::market {
namespace {

// Reads exactly count decimal digits at pos. Returns nullopt when the text is too short or any
// character isn't a digit, so signs and spaces are refused.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

unsigned days_in_month(int year, unsigned month) {
  static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : lengths[month - 1];
}

}  // namespace

// Howard Hinnant's days_from_civil / civil_from_days.
Day days_from_civil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Counts whole 400-year cycles of 146097 days. The y - 399 makes the division round negative
  // years down.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<Day>(era * 146097 + static_cast<int>(doe) - 719468);
}

Civil civil_from_days(Day z_in) {
  int z = z_in + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int y = static_cast<int>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

int iso_weekday(Day day) {
  // Example: day 0 gives w = 0 and weekday 4 (Thursday). Day -1 gives w = 6 and weekday 3
  // (Wednesday).
  int w = static_cast<int>((static_cast<std::int64_t>(day) % 7 + 7) % 7);  // 0 = Thursday
  return (w + 3) % 7 + 1;
}

Day add_months(Day day, int months) {
  Civil c = civil_from_days(day);
  // Counts months from year 0 so the carry into the year is one floor division. Example: 31 March
  // 2025 minus one month is index 24301, which is February 2025, and the day clamps to 28.
  int index = c.year * 12 + static_cast<int>(c.month) - 1 + months;
  int year = index >= 0 ? index / 12 : (index - 11) / 12;
  unsigned month = static_cast<unsigned>(index - year * 12) + 1;
  unsigned dom = std::min(c.day, days_in_month(year, month));
  return days_from_civil(year, month, dom);
}

std::optional<Day> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
  // Day 0 and months 0 or 13 are refused here. The month-length check follows.
  if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
  if (static_cast<unsigned>(*d) > days_in_month(*y, static_cast<unsigned>(*m))) return std::nullopt;
  return days_from_civil(*y, static_cast<unsigned>(*m), static_cast<unsigned>(*d));
}

std::string format_date(Day day) {
  Civil c = civil_from_days(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", c.year, c.month, c.day);
  return buf;
}

std::optional<int> parse_hhmm(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  auto h = digits(text, 0, 2), m = digits(text, 3, 2);
  // 24:00 is the only accepted value with hour 24, and it yields 1440.
  if (!h || !m || *m > 59 || *h > 24 || (*h == 24 && *m != 0)) return std::nullopt;
  return *h * 60 + *m;
}

std::string format_hhmm(int minutes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

std::string format_instant(Seconds t) {
  Day day = day_of(t);
  Civil c = civil_from_days(day);
  Seconds rest = t - start_of(day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", c.year, c.month, c.day, static_cast<int>(rest / 3600),
                static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return buf;
}

std::string format_instant_ms(Millis t) {
  // Floors to whole seconds so the millisecond part stays within 0-999: t = -1 gives second -1 and
  // ".999".
  Seconds s = t >= 0 ? t / 1000 : (t - 999) / 1000;
  std::string text = format_instant(s);
  char buf[8];
  std::snprintf(buf, sizeof buf, ".%03dZ", static_cast<int>(t - s * 1000));
  // Drops the 'Z' of the seconds form before the fraction and a new 'Z' are appended.
  text.pop_back();
  return text + buf;
}

}  // namespace vexa::server::market
