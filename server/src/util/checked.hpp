#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Checked reading of numbers and times from text a caller sent, and checked arithmetic on what was read.
// Nothing here throws, wraps around or lets NaN and infinities through: an unreadable or out-of-range value
// is simply absent, and the caller answers 400.
namespace vexa::server::util {

// A whole decimal number ("-12", "300"); nothing on any other character, an empty text or overflow.
std::optional<std::int64_t> parse_integer(std::string_view text);
// A finite decimal number ("1.5", "-2e3"); nothing for NaN, infinities, hex or trailing text.
std::optional<double> parse_decimal(std::string_view text);

// The calendar window of every time a caller may name: 1900-01-01 up to (not including) 2200-01-01.
inline constexpr std::int64_t earliest_time = -2'208'988'800;  // 1900-01-01T00:00:00Z
inline constexpr std::int64_t latest_time = 7'258'118'400;     // 2200-01-01T00:00:00Z

// Epoch seconds of a date ("2026-12-15", midnight UTC) or an instant ("2026-12-15T14:30",
// "2026-12-15T14:30:05.120Z", "...+01:00") in any year from 0000 to 9999; nothing for anything else. The one
// reader of written times: times from a request go through parse_time, which also keeps them inside the
// calendar window.
std::optional<std::int64_t> parse_calendar(std::string_view text);

// Epoch seconds of a time inside the calendar window, written as a date ("2026-12-15"), an instant
// ("2026-12-15T14:30", "2026-12-15T14:30:05.120Z", "...+01:00"), or epoch seconds; counts beyond 10^11
// are taken as epoch milliseconds. Nothing for anything else.
std::optional<std::int64_t> parse_time(std::string_view text);

// An id this server could have handed out (or a folder id a client made): 1 to 100 of A-Z, a-z, 0-9, '-' and
// '_'. Anything else named in an address or a body is refused before it reaches a store.
bool valid_id(std::string_view id);

// Days since 1970-01-01 of a proleptic Gregorian date; the date must exist.
std::optional<std::int64_t> days_from_date(std::int64_t year, int month, int day);

// Arithmetic that reports overflow instead of wrapping.
std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checked_sub(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checked_mul(std::int64_t a, std::int64_t b);

}  // namespace vexa::server::util
