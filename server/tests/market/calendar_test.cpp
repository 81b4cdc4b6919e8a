/*
 * Checks calendar arithmetic, time zone offsets, exchange schedules and earnings dates against
 * worked UTC instants, using exchanges from the embedded catalogue. at() turns calendar text into
 * seconds, and catalogue() loads the catalogue once for every test here. Each case compares the
 * library's answer with an expected instant, offset or phase, and prints the zone or exchange and
 * the instant when it fails.
 */
#include <gtest/gtest.h>

#include "market/catalogue/catalogue.hpp"
#include "market/time/civil_time.hpp"
#include "market/sim/corporate.hpp"
#include "market/sim/rng.hpp"
#include "market/catalogue/schedule.hpp"
#include "market/time/time_zone.hpp"
#include "util/checked.hpp"

namespace vexa::server::market {
namespace {

// Text that does not parse records a failure and yields 0, so the test keeps running.
Seconds at(const char* text) {
  auto t = util::parse_calendar(text);
  EXPECT_TRUE(t.has_value()) << text;
  return t.value_or(0);
}

const Catalogue& catalogue() {
  // Loaded on first use and shared by every test in this file.
  static const Catalogue cat = Catalogue::load_embedded().value();
  return cat;
}

TEST(CivilTime, DatesWeekdaysAndMonthArithmetic) {
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  // A round trip over days before, at and after the epoch: each day number must come back
  // unchanged.
  for (Day d : {-1000, 0, 20000, 20437, 24000}) {
    Civil c = civil_from_days(d);
    EXPECT_EQ(days_from_civil(c.year, c.month, c.day), d);
  }
  EXPECT_EQ(iso_weekday(*parse_date("2026-12-15")), 2);  // a Tuesday
  EXPECT_EQ(iso_weekday(*parse_date("2026-12-20")), 7);
  // Month arithmetic clamps to the last day of the target month. The 31st minus one month gives
  // the 28th, or the 29th in a leap year.
  EXPECT_EQ(format_date(add_months(*parse_date("2026-03-31"), -1)), "2026-02-28");
  EXPECT_EQ(format_date(add_months(*parse_date("2024-03-31"), -1)), "2024-02-29");
  // Sixty months back is exactly five years back, to the same day.
  EXPECT_EQ(format_date(add_months(*parse_date("2026-12-15"), -60)), "2021-12-15");
  // Both an impossible day and unpadded month and day fields are refused.
  EXPECT_FALSE(parse_date("2026-02-30"));
  EXPECT_FALSE(parse_date("2026-2-3"));
}

TEST(CivilTime, Instants) {
  EXPECT_EQ(format_instant(at("2026-12-15T15:00:00Z")), "2026-12-15T15:00:00Z");
  EXPECT_EQ(at("2026-12-15T16:00:00+01:00"), at("2026-12-15T15:00:00Z"));
  EXPECT_EQ(at("2026-12-15T10:00-05:00"), at("2026-12-15T15:00:00Z"));
  // Fractional seconds are dropped, so 250 ms past the second parses to that whole second.
  EXPECT_EQ(at("2026-12-15T15:00:00.250Z"), at("2026-12-15T15:00:00Z"));
  // A bare date means midnight UTC.
  EXPECT_EQ(at("2026-12-15"), at("2026-12-15T00:00:00Z"));
  // format_instant_ms takes milliseconds, so 7 ms prints as .007.
  EXPECT_EQ(format_instant_ms(at("2026-12-15T15:00:00Z") * 1000 + 7), "2026-12-15T15:00:00.007Z");
  for (const char* bad : {"", "2026-12-15T25:00:00Z", "2026-12-15T15:00:00X", "yesterday", "2026-12-15T15"})
    EXPECT_FALSE(util::parse_calendar(bad)) << bad;
}

TEST(TimeZone, DaylightSavingTransitions) {
  const TimeZone& ny = catalogue().exchange("NYSE")->tz;
  const TimeZone& berlin = catalogue().exchange("XETRA")->tz;
  const TimeZone& sydney = catalogue().exchange("ASX")->tz;
  struct Case {
    const TimeZone* tz;
    const char* instant;
    int offset;
  } cases[] = {
      {&ny, "2026-03-08T06:59:00Z", -300},     {&ny, "2026-03-08T07:00:00Z", -240},
      {&ny, "2026-11-01T05:59:00Z", -240},     {&ny, "2026-11-01T06:00:00Z", -300},
      {&berlin, "2026-03-29T00:59:00Z", 60},   {&berlin, "2026-03-29T01:00:00Z", 120},
      {&berlin, "2026-10-25T00:59:00Z", 120},  {&berlin, "2026-10-25T01:00:00Z", 60},
      {&sydney, "2026-04-04T15:59:00Z", 660},  {&sydney, "2026-04-04T16:00:00Z", 600},
      {&sydney, "2026-10-03T15:59:00Z", 600},  {&sydney, "2026-10-03T16:00:00Z", 660},
  };
  // Offsets are in minutes east of UTC. Each pair of cases sits one minute either side of a
  // transition; New York, for example, goes from -300 to -240 in spring. Sydney's pairs run the
  // other way through the year, since its summer time covers the southern summer.
  for (const auto& c : cases) EXPECT_EQ(c.tz->offset_at(at(c.instant)), c.offset) << c.tz->name << " " << c.instant;
  // 9 * 60 + 30 is 9:30 local time in minutes after midnight. It lands at 13:30 UTC in summer
  // (offset -4 h) and at 14:30 UTC in winter (offset -5 h).
  EXPECT_EQ(ny.to_utc(*parse_date("2026-07-15"), 9 * 60 + 30), at("2026-07-15T13:30:00Z"));
  EXPECT_EQ(ny.to_utc(*parse_date("2026-12-15"), 9 * 60 + 30), at("2026-12-15T14:30:00Z"));
}

TEST(Schedule, SessionsHolidaysAndEarlyCloses) {
  Schedule nyse(*catalogue().exchange("NYSE"));
  DaySchedule d = nyse.day(*parse_date("2026-12-15"));
  EXPECT_EQ(d.open, at("2026-12-15T14:30:00Z"));
  EXPECT_EQ(d.close, at("2026-12-15T21:00:00Z"));
  // In winter, pre-market starts at 04:00 New York time, and after-hours ends at 20:00 New York
  // time, which is 01:00 UTC the next day.
  EXPECT_EQ(d.pre_open, at("2026-12-15T09:00:00Z"));
  EXPECT_EQ(d.post_close, at("2026-12-16T01:00:00Z"));
  EXPECT_FALSE(nyse.is_trading_day(*parse_date("2026-11-26")));  // Thanksgiving
  EXPECT_FALSE(nyse.is_trading_day(*parse_date("2026-07-03")));  // Independence Day, observed
  EXPECT_FALSE(nyse.is_trading_day(*parse_date("2026-12-19")));  // Saturday
  DaySchedule early = nyse.day(*parse_date("2026-11-27"));
  EXPECT_TRUE(early.early_close);
  // The early close at 18:00 UTC is 13:00 New York time.
  EXPECT_EQ(early.close, at("2026-11-27T18:00:00Z"));
  // The trading day before the day after Thanksgiving skips the holiday itself.
  EXPECT_EQ(nyse.previous_trading_day(*parse_date("2026-11-27")), *parse_date("2026-11-25"));

  Schedule hkex(*catalogue().exchange("HKEX"));
  DaySchedule hk = hkex.day(*parse_date("2026-12-15"));
  ASSERT_EQ(hk.regular.size(), 2u);  // the lunch break splits the session
  EXPECT_EQ(hk.regular[0].end, at("2026-12-15T04:00:00Z"));
  EXPECT_EQ(hk.regular[1].start, at("2026-12-15T05:00:00Z"));

  Schedule fx(*catalogue().exchange("FX"));
  EXPECT_EQ(fx.current_day(at("2026-12-20T22:30:00Z")), *parse_date("2026-12-21"));  // Sunday evening: Monday
  // Monday's FX session opens at 22:00 UTC on the Sunday before.
  EXPECT_EQ(fx.day(*parse_date("2026-12-21")).open, at("2026-12-20T22:00:00Z"));
}

TEST(Schedule, PhasesThroughTheDay) {
  struct Case {
    const char* exchange;
    const char* instant;
    Phase phase;
    const char* next_open;  // "" when not checked
  } cases[] = {
      {"NYSE", "2026-12-15T08:00:00Z", Phase::closed, "2026-12-15T14:30:00Z"},
      {"NYSE", "2026-12-15T09:30:00Z", Phase::pre, "2026-12-15T14:30:00Z"},
      {"NYSE", "2026-12-15T15:00:00Z", Phase::open, ""},
      {"NYSE", "2026-12-15T21:30:00Z", Phase::after, "2026-12-16T14:30:00Z"},
      {"NYSE", "2026-12-16T02:00:00Z", Phase::closed, "2026-12-16T14:30:00Z"},
      {"NYSE", "2026-12-19T15:00:00Z", Phase::closed, "2026-12-21T14:30:00Z"},
      {"NYSE", "2026-11-26T15:00:00Z", Phase::closed, "2026-11-27T14:30:00Z"},
      {"HKEX", "2026-12-15T04:30:00Z", Phase::closed, "2026-12-15T05:00:00Z"},
      {"HKEX", "2026-12-15T06:00:00Z", Phase::open, ""},
      {"BME", "2026-12-15T15:00:00Z", Phase::open, ""},
      {"BME", "2026-12-24T10:00:00Z", Phase::closed, ""},
      {"FX", "2026-12-18T22:30:00Z", Phase::closed, "2026-12-20T22:00:00Z"},
      {"FX", "2026-12-20T22:30:00Z", Phase::open, ""},
      {"FX", "2026-12-25T12:00:00Z", Phase::closed, ""},
      {"CRYPTO", "2026-12-19T03:00:00Z", Phase::open, ""},
  };
  for (const auto& c : cases) {
    Schedule s(*catalogue().exchange(c.exchange));
    PhaseInfo p = s.phase(at(c.instant));
    EXPECT_EQ(p.phase, c.phase) << c.exchange << " " << c.instant;
    // An empty next_open string starts with its terminating zero, so the check is skipped for it.
    if (*c.next_open) {
      ASSERT_TRUE(p.next_open) << c.exchange << " " << c.instant;
      EXPECT_EQ(format_instant(*p.next_open), c.next_open) << c.exchange << " " << c.instant;
    }
  }
  // On a holiday, the phase also points to the holiday entry, and its name is checked.
  PhaseInfo thanksgiving = Schedule(*catalogue().exchange("NYSE")).phase(at("2026-11-26T15:00:00Z"));
  ASSERT_NE(thanksgiving.holiday, nullptr);
  EXPECT_EQ(thanksgiving.holiday->name, "Thanksgiving Day");
}

TEST(Earnings, FourReportsAYearInTheSeasons) {
  Schedule nyse(*catalogue().exchange("NYSE"));
  for (const char* company : {"AAPL", "JPM", "XOM"}) {
    // The key is derived from the symbol and is the only per-company input to earnings_events.
    auto key = rng::key(company);
    auto events = earnings_events(key, *parse_date("2026-01-01"), *parse_date("2026-12-31"));
    // Exactly four reports fall inside one calendar year.
    ASSERT_EQ(events.size(), 4u) << company;
    for (const auto& e : events) {
      Civil c = civil_from_days(e.date);
      // Reports land only in the first two months of a quarter.
      EXPECT_TRUE(c.month == 1 || c.month == 2 || c.month == 4 || c.month == 5 || c.month == 7 || c.month == 8 ||
                  c.month == 10 || c.month == 11)
          << company << " " << format_date(e.date);
      // Reports fall on Monday to Thursday only, which is ISO weekday 4 or less.
      EXPECT_LE(iso_weekday(e.date), 4);
      Day reaction = reaction_day(e, nyse);
      EXPECT_TRUE(nyse.is_trading_day(reaction));
      // A report before the open moves prices the same day; a report after it reacts on a later
      // trading day.
      EXPECT_EQ(reaction > e.date, !e.before_open);
      EXPECT_TRUE(is_reaction_day(key, nyse, reaction));
    }
  }
}

}  // namespace
}  // namespace vexa::server::market
