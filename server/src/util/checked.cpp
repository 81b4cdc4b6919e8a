/*
 * Reads integers, finite decimals and epoch seconds from text, giving an empty optional instead of
 * throwing on anything unreadable. parse_time is the entry point for times: text with a dash at
 * index 4 goes to parse_calendar, anything else is read as an integer count, and both results must
 * then fall inside the earliest_time/latest_time window. parse_calendar reads fixed-width fields
 * through digits and turns the date part into days with days_from_date. The checked arithmetic and
 * valid_id stand alone.
 */
#include "util/checked.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vexa::server::util {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `count` digits at `at`, or nothing.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!is_digit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> parse_calendar(std::string_view text) {
  // Fields sit at fixed positions, YYYY-MM-DD in indexes 0 to 9, so a year needs exactly four
  // digits and cannot carry a sign.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  if (!year || !month || !day) return std::nullopt;
  auto days = days_from_date(*year, *month, *day);
  if (!days) return std::nullopt;
  // This is midnight UTC of the date; for example, 2024-03-01 is day 19783, so t is 1709251200.
  std::int64_t t = *days * 86'400;
  if (text.size() == 10) return t;
  if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
  auto h = digits(text, 11, 2), m = digits(text, 14, 2);
  if (!h || !m || text.size() < 16 || text[13] != ':' || *h > 23 || *m > 59) return std::nullopt;
  t += *h * 3600 + *m * 60;
  std::size_t pos = 16;
  if (pos < text.size() && text[pos] == ':') {
    auto s = digits(text, pos + 1, 2);
    if (!s || *s > 60) return std::nullopt;
    t += *s;
    pos += 3;
    // Up to nine fraction digits are checked but never added, so t stays in whole seconds. A tenth
    // digit is left unread, and the zone checks below then refuse the text.
    if (pos < text.size() && text[pos] == '.') {
      std::size_t start = ++pos;
      while (pos < text.size() && is_digit(text[pos]) && pos - start < 9) ++pos;
      if (pos == start) return std::nullopt;
    }
  }
  if (pos == text.size()) return t;
  if (text[pos] == 'Z' && pos + 1 == text.size()) return t;
  // The offset must be exactly ±HH:MM and must end the text. 14:30+01:00 subtracts 3600 to give
  // 13:30 UTC; a '-' offset adds instead.
  if ((text[pos] == '+' || text[pos] == '-') && text.size() == pos + 6 && text[pos + 3] == ':') {
    auto oh = digits(text, pos + 1, 2), om = digits(text, pos + 4, 2);
    if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
    int offset = (*oh * 60 + *om) * 60;
    return text[pos] == '+' ? t - offset : t + offset;
  }
  return std::nullopt;
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parse_decimal(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars accepts "inf" and "nan", so the isfinite test is what shuts them out. An exponent
  // out of range fails through ec, and "0x1" stops at 'x' and fails the end check.
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> days_from_date(std::int64_t year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // This is the Gregorian leap rule: 2000-02-29 passes, while 1900-02-29 and 2023-02-29 are
  // refused.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > lengths[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  // Howard Hinnant's days_from_civil.
  std::int64_t y = year - (month <= 2 ? 1 : 0);
  // January and February count as the previous year, so each year starts in March, and the era is
  // floored so negative years fall in the right 400-year block. Trace of 1970-01-01: y=1969,
  // era=4, yoe=369, mp=10, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  std::int64_t mp = (month + 9) % 12;
  std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + doe - 719'468;
}

std::optional<std::int64_t> parse_time(std::string_view text) {
  std::optional<std::int64_t> t;
  if (text.size() >= 10 && text[4] == '-') {
    t = parse_calendar(text);
  } else if (auto n = parse_integer(text)) {
    // Integer division truncates toward zero, so 1700000000123 becomes 1700000000, and a negative
    // count shrinks the same way.
    t = (*n > 100'000'000'000 || *n < -100'000'000'000) ? *n / 1000 : *n;
  }
  // The window applies to both paths, so a date from year 0000 that parse_calendar accepted is
  // still refused here.
  if (!t || *t < earliest_time || *t >= latest_time) return std::nullopt;
  return t;
}

std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}

std::optional<std::int64_t> checked_sub(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
  return r;
}

std::optional<std::int64_t> checked_mul(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

bool valid_id(std::string_view id) {
  constexpr std::size_t max_id_chars = 100;
  if (id.empty() || id.size() > max_id_chars) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

}  // namespace vexa::server::util
