/*
 * Places a company's quarterly reports on the calendar and maps each one to the trading day the
 * market reacts on. The dates depend only on the company key, the year and the season.
 * earnings_events generates all four seasons for every year in the span and keeps those that fall
 * in range. is_reaction_day runs that lookup backwards over a short window.
 */
#include "market/sim/corporate.hpp"

#include "market/sim/rng.hpp"

namespace vexa::server::market {
namespace {

EarningsEvent event_for(std::uint64_t key, int year, int season) {
  // Seasons open mid-January, April, July and October and report the quarter that just ended.
  Day start = days_from_civil(year, static_cast<unsigned>(1 + 3 * season), 14);
  std::uint64_t h = rng::hash(key, static_cast<std::uint64_t>(year), static_cast<std::uint64_t>(season), 0xea);
  // Each company keeps roughly the same slot every season.
  std::uint64_t slot = rng::below(rng::hash(key, 0x510), 30) + rng::below(h, 5);
  Day date = start + static_cast<Day>(slot);
  while (iso_weekday(date) > 4) ++date;  // Monday to Thursday
  EarningsEvent e;
  e.date = date;
  e.before_open = (rng::hash(key, 0xb0) & 1) != 0;
  // The January season reports the fourth quarter of the year before: year Y, season 0 gives
  // fiscal quarter 4 of fiscal year Y-1.
  e.fiscal_quarter = season == 0 ? 4 : season;
  e.fiscal_year = season == 0 ? year - 1 : year;
  return e;
}

}  // namespace

std::vector<EarningsEvent> earnings_events(std::uint64_t key, Day from, Day to) {
  std::vector<EarningsEvent> out;
  // Every season of each candidate year is generated and then filtered to [from, to]; years and
  // seasons ascend.
  int first = civil_from_days(from).year - 1, last = civil_from_days(to).year;
  for (int year = first; year <= last; ++year)
    for (int season = 0; season < 4; ++season) {
      EarningsEvent e = event_for(key, year, season);
      if (e.date >= from && e.date <= to) out.push_back(e);
    }
  return out;
}

Day reaction_day(const EarningsEvent& event, const Schedule& schedule) {
  // A report before the open on a day without trading, such as a holiday, moves the market on the
  // next session instead.
  if (event.before_open) return schedule.is_trading_day(event.date) ? event.date : schedule.next_trading_day(event.date);
  return schedule.next_trading_day(event.date);
}

bool is_reaction_day(std::uint64_t key, const Schedule& schedule, Day trading_day) {
  // The ten-day look-back covers a report whose next trading day comes after a run of closed days.
  for (const auto& e : earnings_events(key, trading_day - 10, trading_day))
    if (reaction_day(e, schedule) == trading_day) return true;
  return false;
}

}  // namespace vexa::server::market
