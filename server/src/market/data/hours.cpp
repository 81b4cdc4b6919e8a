/*
 * Answers market-hours questions from the catalogue's exchanges and a Schedule built over each
 * one. Per-exchange and per-region JSON give today's session bounds as minutes after UTC midnight,
 * together with holiday and phase. The status answers report the current phase of NYSE or FX with
 * the next open and close instants. Holidays count only on weekdays.
 */
#include "market/data/hours.hpp"

#include <cstdio>

#include "market/data/format.hpp"

namespace vexa::server::market::hours {
namespace {

// Minutes past UTC midnight; the double modulo keeps instants before the epoch non-negative, so
// -60 seconds gives 1439.
int utc_minutes(Seconds t) {
  return static_cast<int>(((t % seconds_per_day) + seconds_per_day) % seconds_per_day / 60);
}

// Null when there is no holiday, so the key is present but empty.
Json holiday_json(const Holiday* h, Day date, text::Lang lang) {
  if (!h) return nullptr;
  return Json{{"name", lang == text::Lang::es ? h->name_es : h->name}, {"date", format::date(date)}};
}

std::string_view phase_word(Phase p) {
  switch (p) {
    case Phase::open:
      return "open";
    case Phase::pre:
      return "pre";
    case Phase::after:
      return "after";
    case Phase::closed:
      break;
  }
  return "closed";
}

Json exchange_json(const Exchange& x, Seconds now, text::Lang lang) {
  Schedule sch(x);
  Day local = x.tz.local_day(now);
  DaySchedule ds = sch.day(local);
  // Holidays are looked up only on ISO weekdays 1-5, so weekends never report as holiday.
  const Holiday* holiday = iso_weekday(local) <= 5 ? x.holiday(local) : nullptr;
  PhaseInfo p = sch.phase(now);
  // Status says holiday only while the phase is closed, so a holiday with some trading still shows
  // its phase; earlyClose needs both the flag and a trading day.
  Json j{{"code", x.code},
         {"shortLabel", x.short_label},
         {"label", lang == text::Lang::es ? x.label_es : x.label},
         {"mic", x.mic},
         {"openUtcMinutes", utc_minutes(ds.open)},
         {"closeUtcMinutes", utc_minutes(ds.close)},
         {"timezone", x.tz.name},
         {"todayHoliday", holiday_json(holiday, local, lang)},
         {"status", holiday && p.phase == Phase::closed ? "holiday" : phase_word(p.phase)},
         {"earlyClose", ds.early_close && sch.is_trading_day(local)}};
  if (x.pre_open) j["preOpenUtcMinutes"] = utc_minutes(ds.pre_open);
  if (x.post_close) j["postCloseUtcMinutes"] = utc_minutes(ds.post_close);
  if (p.next_open) j["nextOpen"] = format::iso(*p.next_open);
  return j;
}

}  // namespace

std::string new_york_time(const MarketService& market, Seconds now) {
  const TimeZone& ny = market.catalogue().exchange("NYSE")->tz;
  // Shifts to New York wall time using the zone's offset in minutes at `now`, then splits the
  // result into date and seconds of day; for example, a rest of 34200 prints 09:30:00.
  Seconds local = now + ny.offset_at(now) * 60;
  Seconds rest = local - start_of(day_of(local));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d ET", format_date(day_of(local)).c_str(),
                static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return buf;
}

Json regions(MarketService& market, Seconds now, text::Lang lang) {
  const Catalogue& cat = market.catalogue();
  Json regions = Json::array();
  for (const Region& r : cat.regions()) {
    Json exchanges = Json::array();
    // A region counts as on holiday only if it lists exchanges and every one found in the
    // catalogue is on a weekday holiday; codes missing from the catalogue are skipped and do not
    // clear the flag.
    bool all_closed_for_holiday = !r.exchanges.empty();
    for (const auto& code : r.exchanges) {
      const Exchange* x = cat.exchange(code);
      if (!x) continue;
      Day local = x->tz.local_day(now);
      if (!(iso_weekday(local) <= 5 && x->holiday(local))) all_closed_for_holiday = false;
      exchanges.push_back(exchange_json(*x, now, lang));
    }
    // Region bounds come from two exchanges: the open from open_from's schedule and the close from
    // close_from's, each on its own local date; the holiday shown is the opener's.
    const Exchange* opener = cat.exchange(r.open_from);
    const Exchange* closer = cat.exchange(r.close_from);
    Day open_day = opener->tz.local_day(now), close_day = closer->tz.local_day(now);
    const Holiday* holiday = all_closed_for_holiday ? opener->holiday(open_day) : nullptr;
    regions.push_back(Json{{"code", r.code},
                           {"name", lang == text::Lang::es ? r.name_es : r.name},
                           {"openUtcMinutes", utc_minutes(Schedule(*opener).day(open_day).open)},
                           {"closeUtcMinutes", utc_minutes(Schedule(*closer).day(close_day).close)},
                           {"timezone", r.tz.name},
                           {"todayHoliday", holiday_json(holiday, open_day, lang)},
                           {"exchanges", exchanges}});
  }
  return Json{{"regions", regions}, {"asOf", format::iso(now)}};
}

Json stock_status(MarketService& market, Seconds now, text::Lang lang) {
  const Exchange& nyse = *market.catalogue().exchange("NYSE");
  PhaseInfo p = Schedule(nyse).phase(now);
  // Pre and after both become extended-hours in the market word, while session keeps the finer
  // phase name, with open renamed regular.
  std::string word = p.phase == Phase::open ? "open" : p.phase == Phase::closed ? "closed" : "extended-hours";
  std::string session = p.phase == Phase::open ? "regular" : std::string(phase_word(p.phase));
  Json j{{"market", word},
         {"status", word},
         {"session", session},
         {"isOpen", p.phase == Phase::open},
         {"earlyHours", p.phase == Phase::pre},
         {"afterHours", p.phase == Phase::after},
         {"exchanges", {{"nyse", word}, {"nasdaq", word}}},
         {"holiday", holiday_json(p.holiday, p.local_date, lang)},
         {"serverTime", format::iso(now)},
         {"server_et", new_york_time(market, now)}};
  // A missing next open or close becomes an explicit null rather than an absent key.
  j["nextOpen"] = p.next_open ? Json(format::iso(*p.next_open)) : Json(nullptr);
  j["nextClose"] = p.closes_at ? Json(format::iso(*p.closes_at)) : Json(nullptr);
  return j;
}

// Unlike stock_status, the per-exchange entries here collapse every phase except open to closed,
// while the top-level word names pre-market or after-hours.
Json dashboard_status(MarketService& market, Seconds now) {
  PhaseInfo p = Schedule(*market.catalogue().exchange("NYSE")).phase(now);
  std::string word = p.phase == Phase::open    ? "open"
                     : p.phase == Phase::pre   ? "pre-market"
                     : p.phase == Phase::after ? "after-hours"
                                               : "closed";
  return Json{{"status", word},
              {"market", word},
              {"isOpen", p.phase == Phase::open},
              {"earlyHours", p.phase == Phase::pre},
              {"afterHours", p.phase == Phase::after},
              {"exchanges",
               {{"nyse", p.phase == Phase::open ? "open" : "closed"},
                {"nasdaq", p.phase == Phase::open ? "open" : "closed"}}},
              {"serverTime", format::iso(now)}};
}

// Foreign exchange answers only open or closed, read from the FX exchange's schedule.
Json forex_status(MarketService& market, Seconds now) {
  PhaseInfo p = Schedule(*market.catalogue().exchange("FX")).phase(now);
  Json j{{"market", p.phase == Phase::open ? "open" : "closed"}, {"serverTime", format::iso(now)}};
  j["nextOpen"] = p.next_open ? Json(format::iso(*p.next_open)) : Json(nullptr);
  j["nextClose"] = p.closes_at ? Json(format::iso(*p.closes_at)) : Json(nullptr);
  return j;
}

}  // namespace vexa::server::market::hours
