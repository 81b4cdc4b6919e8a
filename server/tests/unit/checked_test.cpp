// Checked reading of what callers send: numbers and times, and arithmetic on them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/checked.hpp"

namespace vexa::server {
namespace {

// parse_integer accepts only an optional minus and decimal digits filling the whole text, inside
// int64. Both limits parse and one past either is refused. Plus signs, points, exponents, hex
// prefixes and surrounding spaces all give nullopt.
TEST(CheckedNumbers, IntegersAreWholeDecimalAndInRange) {
  struct Case {
    std::string text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"-12", -12},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"NaN", std::nullopt},
  };
  // Comparing optionals covers both outcomes in one check: an empty result equals nullopt, and a
  // filled one equals its value.
  for (const auto& c : cases) EXPECT_EQ(util::parse_integer(c.text), c.value) << c.text;
}

// parse_decimal refuses non-finite spellings and values beyond a double such as 1e400. It also
// refuses hex floats, commas, a plus sign and trailing text.
TEST(CheckedNumbers, DecimalsAreFinite) {
  EXPECT_EQ(util::parse_decimal("1.5"), 1.5);
  EXPECT_EQ(util::parse_decimal("-2e3"), -2000.0);
  for (std::string bad : {"nan", "NaN", "inf", "-inf", "Infinity", "1e400", "-1e400", "", "+1", "1,5", "0x1p3",
                          "1.5x"})
    EXPECT_FALSE(util::parse_decimal(bad)) << bad;
}

// parse_time reads a date, a date with minutes, an instant with a zone or offset, or an epoch
// count; a count as large as 1797292800000 is taken as milliseconds. Fractions of a second are
// dropped and an offset is subtracted, so 14:30+01:00 is 13:30 UTC. The window opens at
// 1900-01-01, and latest_time is the start of 2200-01-01, one day past the last accepted date.
TEST(CheckedTimes, DatesInstantsAndEpochsInsideTheCalendarWindow) {
  struct Case {
    std::string text;
    std::optional<std::int64_t> seconds;
  };
  const Case cases[] = {
      {"2026-12-15", 1'797'292'800},
      {"2026-12-15T14:30", 1'797'292'800 + 14 * 3600 + 30 * 60},
      {"2026-12-15T14:30:05.120Z", 1'797'292'800 + 14 * 3600 + 30 * 60 + 5},
      {"2026-12-15T14:30:00+01:00", 1'797'292'800 + 13 * 3600 + 30 * 60},
      {"1797292800", 1'797'292'800},
      {"1797292800000", 1'797'292'800},  // milliseconds
      {"1900-01-01", util::earliest_time},
      {"2199-12-31", util::latest_time - 86'400},
      {"1899-12-31", std::nullopt},
      {"2200-01-01", std::nullopt},
      {"9999-12-31", std::nullopt},
      {"0001-01-01", std::nullopt},
      {"2026-02-29", std::nullopt},
      {"2024-02-29", 1'709'164'800},
      {"2026-13-01", std::nullopt},
      {"2026-12-15T24:00", std::nullopt},
      {"2026-12-15T10:00+99:00", std::nullopt},
      {"-9223372036854775808", std::nullopt},
      {"9223372036854775807", std::nullopt},
      {"-99999999999", std::nullopt},
      {"NaN", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(util::parse_time(c.text), c.seconds) << c.text;
}

// Each checked_ operation returns empty instead of wrapping. (max / 2 + 1) * 2 is 2^62 * 2 = 2^63,
// one past the int64 maximum, and 0 - min would also need +2^63.
TEST(CheckedArithmetic, OverflowIsReportedNotWrapped) {
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(util::checked_add(1, 2), 3);
  EXPECT_FALSE(util::checked_add(max, 1));
  EXPECT_FALSE(util::checked_sub(min, 1));
  EXPECT_FALSE(util::checked_sub(0, min));
  EXPECT_FALSE(util::checked_mul(max / 2 + 1, 2));
  EXPECT_EQ(util::checked_mul(-3, 4), -12);
}

}  // namespace
}  // namespace vexa::server
