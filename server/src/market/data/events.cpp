/*
 * Generates a repeatable calendar of simulated events. Monthly macro series, seeded by name and
 * month, feed the economic releases. A fixed, ascending list of rate-meeting days drives both the
 * policy rate and the meeting schedule. Weekly hashes produce IPO listings. policy_rate walks the
 * meetings in order and reads the same cpi series the releases print, so printed inflation and
 * rate decisions agree. prediction_markets is the only function here that reads quotes from
 * MarketService; the rest depend on the day of `now`, and on its exact time for whether a
 * release's actual is shown.
 */
#include "market/data/events.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "market/data/format.hpp"
#include "market/sim/rng.hpp"

namespace vexa::server::market::events {
namespace {

// Decision days (the second day of each meeting). 2025 and 2026 as published; later years follow the same
// pattern of eight meetings.
const std::vector<Day>& meetings() {
  // Parsed once on first use and kept for the life of the process. The list must stay ascending:
  // policy_rate stops at the first meeting after its day, and fomc_schedule and prediction_markets
  // take the first meeting on or after today as the next one.
  static const std::vector<Day> days = [] {
    const char* dates[] = {"2025-01-29", "2025-03-19", "2025-05-07", "2025-06-18", "2025-07-30", "2025-09-17",
                           "2025-10-29", "2025-12-10", "2026-01-28", "2026-03-18", "2026-04-29", "2026-06-17",
                           "2026-07-29", "2026-09-16", "2026-10-28", "2026-12-09", "2027-01-27", "2027-03-17",
                           "2027-04-28", "2027-06-16", "2027-07-28", "2027-09-22", "2027-10-27", "2027-12-15",
                           "2028-01-26", "2028-03-15", "2028-05-03", "2028-06-14", "2028-07-26", "2028-09-20",
                           "2028-11-01", "2028-12-13"};
    std::vector<Day> out;
    // Each result of parse_date is dereferenced directly, so every literal must be a well-formed
    // date.
    for (const char* d : dates) out.push_back(*parse_date(d));
    return out;
  }();
  return days;
}

// Meetings in the last month of a quarter are labelled in fomc_schedule as also carrying
// projections.
bool with_projections(Day d) {
  unsigned m = civil_from_days(d).month;
  return m == 3 || m == 6 || m == 9 || m == 12;
}

// Returns the n-th day of the month with the given ISO weekday. Example: a month starting on a
// Wednesday (3), asking for a Friday (5), gives offset (5 - 3 + 7) % 7 = 2, so the first Friday is
// the 3rd and the fourth is the 24th. The first match is at latest day 7, so n up to 4 always
// stays inside the month.
Day nth_weekday(int year, unsigned month, int iso, int n) {
  Day first = days_from_civil(year, month, 1);
  Day d = first + (iso - iso_weekday(first) + 7) % 7;
  return d + 7 * (n - 1);
}

// Only weekends are skipped, so k = 1 is the first Monday-to-Friday day of the month.
Day first_business_day(int year, unsigned month, int k) {
  Day d = days_from_civil(year, month, 1);
  int seen = 0;
  while (true) {
    if (!is_weekend(d) && ++seen == k) return d;
    ++d;
  }
}

// A monthly macro series: a slow random walk around a level, one value per month.
double series(const char* name, int year, unsigned month, double level, double step, double mean_revert) {
  // The same name, year and month always give the same value. The walk restarts at `level` 36
  // months back, and each month's shock is hashed from the name key and the month index, so
  // neighbouring months share most shocks and stay close. Each step first pulls back `mean_revert`
  // of the gap to the level (0.08 closes 8 % of it), then adds `step` times a normal draw. Every
  // call costs 37 draws.
  std::uint64_t key = rng::key(name);
  // Here the month is 1-based, unlike the zero-based month count in economic_calendar; it only
  // feeds the hash.
  int index = year * 12 + static_cast<int>(month);
  double v = level;
  for (int i = index - 36; i <= index; ++i)
    v += mean_revert * (level - v) + step * rng::normal(rng::hash(key, static_cast<std::uint64_t>(i)));
  return v;
}

// One scheduled release. The numbers become text through number_text with `unit`, and an empty
// `importance` is sent as null by economic_calendar.
struct Release {
  Day date;
  std::string time;
  const char* en;
  const char* es;
  std::string importance;
  double actual;
  double previous;
  double forecast;
  const char* unit;
};

// "K" prints no decimals with a K suffix (150.4 becomes "150K"), "%" prints one decimal with a
// percent sign, and any other unit prints one plain decimal.
std::string number_text(double v, const char* unit) {
  char buf[32];
  if (std::string_view(unit) == "K")
    std::snprintf(buf, sizeof buf, "%.0fK", v);
  else if (std::string_view(unit) == "%")
    std::snprintf(buf, sizeof buf, "%.1f%%", v);
  else
    std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Builds every release of one month. `previous` reads the same series for the month before, so
// January reads December of the prior year through py and pm.
std::vector<Release> releases_of_month(int year, unsigned month) {
  std::vector<Release> out;
  int py = month == 1 ? year - 1 : year;
  unsigned pm = month == 1 ? 12 : month - 1;
  auto monthly = [&](const char* key, double level, double step, double revert) {
    return std::pair{series(key, year, month, level, step, revert), series(key, py, pm, level, step, revert)};
  };
  auto add = [&](Day date, const char* time, const char* en, const char* es, const char* importance,
                 std::pair<double, double> values, const char* unit, double forecast_noise) {
    // The forecast sits 60 % of the way from previous to actual, plus noise keyed by the English
    // name and the day. For example, previous 2.8 and actual 3.0 give 2.92 before noise.
    double forecast = values.second + (values.first - values.second) * 0.6 +
                      forecast_noise * rng::normal(rng::hash(rng::key(en), static_cast<std::uint64_t>(date)));
    out.push_back({date, time, en, es, importance, values.first, values.second, forecast, unit});
  };
  auto cpi = monthly("cpi", 2.9, 0.12, 0.08);
  // A fixed-day release that lands on a weekend moves two days: Saturday goes to Monday and Sunday
  // goes to Tuesday.
  add(days_from_civil(year, month, 10) + (iso_weekday(days_from_civil(year, month, 10)) >= 6 ? 2 : 0),
      "08:30", "CPI (YoY)", "IPC (interanual)", "high", cpi, "%", 0.05);
  add(days_from_civil(year, month, 14) + (iso_weekday(days_from_civil(year, month, 14)) >= 6 ? 2 : 0),
      "08:30", "PPI (MoM)", "IPP (mensual)", "medium", monthly("ppi", 0.2, 0.15, 0.5), "%", 0.05);
  // The payroll and unemployment releases share the first Friday of the month.
  Day nfp = nth_weekday(year, month, 5, 1);
  add(nfp, "08:30", "Nonfarm Payrolls", "Nóminas no agrícolas", "high", monthly("nfp", 150, 45, 0.3), "K",
      25);
  add(nfp, "08:30", "Unemployment Rate", "Tasa de desempleo", "high", monthly("unemployment", 4.2, 0.06, 0.1),
      "%", 0.05);
  add(days_from_civil(year, month, 16) + (iso_weekday(days_from_civil(year, month, 16)) >= 6 ? 2 : 0),
      "08:30", "Retail Sales (MoM)", "Ventas minoristas (mensual)", "high", monthly("retail", 0.3, 0.4, 0.6),
      "%", 0.15);
  add(first_business_day(year, month, 1), "10:00", "ISM Manufacturing PMI", "PMI manufacturero ISM", "high",
      monthly("ism", 49.5, 0.9, 0.15), "", 0.5);
  add(first_business_day(year, month, 3), "10:00", "ISM Services PMI", "PMI de servicios ISM", "medium",
      monthly("ism-services", 52.5, 0.9, 0.15), "", 0.5);
  add(nth_weekday(year, month, 2, 4), "10:00", "Consumer Confidence", "Confianza del consumidor", "medium",
      monthly("confidence", 98, 3, 0.15), "", 1.5);
  add(nth_weekday(year, month, 5, 2), "10:00", "Michigan Consumer Sentiment",
      "Sentimiento del consumidor de Michigan", "medium", monthly("michigan", 60, 2.5, 0.15), "", 1.2);
  add(nth_weekday(year, month, 3, 3), "08:30", "Housing Starts", "Inicio de viviendas", "medium",
      monthly("housing", 1350, 60, 0.2), "K", 30);
  add(nth_weekday(year, month, 4, 4), "08:30", "Durable Goods Orders (MoM)",
      "Pedidos de bienes duraderos (mensual)", "medium", monthly("durables", 0.4, 1.2, 0.7), "%", 0.4);
  // Empty importance here becomes null in the calendar output.
  add(nth_weekday(year, month, 5, 4), "08:30", "Core PCE Price Index (YoY)",
      "Índice de precios PCE subyacente (interanual)", "", monthly("pce", 2.7, 0.08, 0.08), "%", 0.04);
  // A quarterly release, only in the first month of each quarter, on the fourth Thursday.
  if (month == 1 || month == 4 || month == 7 || month == 10)
    add(nth_weekday(year, month, 4, 4), "08:30", "GDP Growth Rate (QoQ, annualized)",
        "Crecimiento del PIB (trimestral anualizado)", "high", monthly("gdp", 2.0, 0.6, 0.3), "%", 0.3);
  // One claims release for every Thursday of the month. `actual` adds per-day noise to the monthly
  // level, and `previous` is that level itself.
  for (Day d = nth_weekday(year, month, 4, 1); civil_from_days(d).month == month; d += 7)
    add(d, "08:30", "Initial Jobless Claims", "Solicitudes iniciales de subsidio por desempleo", "low",
        std::pair{series("claims", year, month, 225, 6, 0.2) +
                      4 * rng::normal(rng::hash(rng::key("claims"), static_cast<std::uint64_t>(d))),
                  series("claims", year, month, 225, 6, 0.2)},
        "K", 4);
  // Each meeting day in this month adds a rate decision. Actual and forecast are the upper bound
  // on the meeting day and previous is the bound the day before, so a cut at this meeting shows as
  // a 0.25 drop. The lower bounds are not used.
  for (Day d : meetings())
    if (civil_from_days(d).year == year && civil_from_days(d).month == month) {
      auto [low, high] = policy_rate(d);
      auto [plow, phigh] = policy_rate(d - 1);
      out.push_back({d, "14:00", "FOMC Interest Rate Decision", "Decisión de tipos del FOMC", "high", high,
                     phigh, high, "%"});
      (void)low;
      (void)plow;
    }
  return out;
}

}  // namespace

std::pair<double, double> policy_rate(Day day) {
  // 4.25-4.50 % at the start of 2025; at each later meeting a cut of a quarter point when the simulated
  // inflation series runs below 2.8 % and the rate is above 3 %.
  double high = 4.5;
  // Meetings up to and including `day` are applied, so policy_rate(d) already holds a decision
  // made on d while policy_rate(d - 1) does not; callers compare the two to label a meeting. The
  // returned range is always a quarter point wide.
  for (Day m : meetings()) {
    if (m > day) break;
    Civil c = civil_from_days(m);
    // Meetings before a fixed cutoff day leave the starting rate unchanged.
    if (m < *parse_date("2025-09-01")) continue;
    // Same parameters as the cpi release in releases_of_month, so the inflation printed for a
    // meeting's month matches the one the decision used.
    double inflation = series("cpi", c.year, c.month, 2.9, 0.12, 0.08);
    // Cuts stop once the upper bound reaches 3.0 (from 3.25 the last cut leaves 3.0), and nothing
    // raises it. After the last listed meeting the rate stays flat.
    if (inflation < 3.0 && high > 3.0) high -= 0.25;
  }
  return {high - 0.25, high};
}

Json economic_calendar(MarketService& market, Seconds now, text::Lang lang) {
  Day today = day_of(now);
  const TimeZone& ny = market.catalogue().exchange("NYSE")->tz;
  std::vector<Release> all;
  Civil c = civil_from_days(today);
  // The three months around today cover the whole window kept below. Month counting is zero-based
  // here: for January, k = -1 gives year * 12 - 1, which divides to the previous year with
  // remainder 11, that is, December.
  for (int k = -1; k <= 1; ++k) {
    int index = c.year * 12 + static_cast<int>(c.month) - 1 + k;
    auto month = releases_of_month(index / 12, static_cast<unsigned>(index % 12) + 1);
    all.insert(all.end(), month.begin(), month.end());
  }
  // Keeps releases from a week back through 30 days ahead, both ends inclusive.
  std::erase_if(all, [&](const Release& r) { return r.date < today - 7 || r.date > today + 30; });
  // Times are zero-padded "HH:MM", so comparing them as strings orders them by clock. The stable
  // sort keeps generation order for equal date and time, such as the payroll and unemployment
  // pair.
  std::stable_sort(all.begin(), all.end(), [](const Release& a, const Release& b) {
    return a.date != b.date ? a.date < b.date : a.time < b.time;
  });
  Json out = Json::array();
  for (const auto& r : all) {
    // The release time is read as wall-clock time in the NYSE exchange's time zone and turned into
    // an absolute instant.
    Seconds at = ny.to_utc(r.date, *parse_hhmm(r.time));
    Json j{{"date", format::date(r.date)},
           {"time", r.time + " ET"},
           {"datetime", format::iso(at)},
           {"name", lang == text::Lang::es ? r.es : r.en},
           {"previous", number_text(r.previous, r.unit)},
           {"forecast", number_text(r.forecast, r.unit)},
           {"country", "US"},
           {"currency", "USD"}};
    j["importance"] = r.importance.empty() ? Json(nullptr) : Json(r.importance);
    // The actual stays null until that instant has passed; previous and forecast are always shown.
    j["actual"] = at <= now ? Json(number_text(r.actual, r.unit)) : Json(nullptr);
    out.push_back(std::move(j));
  }
  return out;
}

Json fomc_schedule(MarketService& market, Seconds now) {
  (void)market;
  Day today = day_of(now);
  Json upcoming = Json::array();
  Json next = nullptr, last = nullptr;
  // `next` becomes the first meeting on or after today and `upcoming` holds at most eight such
  // meetings. Because the list is ascending, `last` ends as the latest past meeting. Either stays
  // null when no meeting qualifies.
  for (Day d : meetings()) {
    Json m{{"date", format::date(d)}, {"type", with_projections(d) ? "FOMC Meeting + SEP" : "FOMC Meeting"}};
    if (d >= today) {
      if (next.is_null()) next = m;
      if (upcoming.size() < 8) upcoming.push_back(m);
    } else {
      auto [low, high] = policy_rate(d);
      auto [plow, phigh] = policy_rate(d - 1);
      // A past meeting is labelled by comparing the upper bound on its day with the bound the day
      // before.
      m["decision"] = high < phigh ? "cut" : high > phigh ? "hike" : "hold";
      (void)low;
      (void)plow;
      last = m;
    }
  }
  auto [low, high] = policy_rate(today);
  char rate[32];
  // Formats both bounds with two decimals, e.g. "4.25% - 4.50%".
  std::snprintf(rate, sizeof rate, "%.2f%% - %.2f%%", low, high);
  return Json{{"nextMeeting", next}, {"upcoming", upcoming}, {"currentRate", rate}, {"lastDecision", last}};
}

Json ipos(MarketService& market, Seconds now) {
  (void)market;
  static const char* first[] = {"Northwind", "Bluegate", "Silverline", "Crescent", "Ironbark",
                                "Lumen",     "Harbor",   "Summit",     "Veridian", "Quarry",
                                "Atlas",     "Beacon",   "Cobalt",     "Driftwood"};
  static const char* second[] = {"Robotics",  "Biosciences",   "Energy",       "Payments",
                                 "Logistics", "Semiconductor", "Health",       "Software",
                                 "Foods",     "Networks",      "Therapeutics", "Aerospace"};
  Day today = day_of(now);
  Json list = Json::array();
  // Starts at the Monday two weeks before this week's Monday and stops at today + 28. That always
  // gives seven weeks, because this Monday is at most six days back: its +28 is in range and its
  // +35 is not.
  for (Day week = today - (iso_weekday(today) - 1) - 14; week <= today + 28; week += 7) {
    std::uint64_t wk = rng::hash(0x1b0, static_cast<std::uint64_t>(week));
    // One to three listings per week, all derived from the week's hash, so the same week always
    // yields the same listings.
    int count = 1 + static_cast<int>(rng::below(wk, 3));
    for (int k = 0; k < count; ++k) {
      std::uint64_t key = rng::hash(wk, static_cast<std::uint64_t>(k));
      // Even k gets " Holdings" and odd k gets " Inc.". The four-letter symbol is drawn
      // independently and can repeat across listings.
      std::string name = std::string(first[rng::below(key, std::size(first))]) + " " +
                         second[rng::below(rng::mix(key), std::size(second))] +
                         (k % 2 ? " Inc." : " Holdings");
      std::string symbol;
      for (int c = 0; c < 4; ++c)
        symbol += static_cast<char>('A' + rng::below(rng::hash(key, static_cast<std::uint64_t>(c)), 26));
      // Zero to three days after the week's Monday, that is, Monday to Thursday.
      Day date = week + static_cast<Day>(rng::below(rng::hash(key, 9), 4));
      // The low end is a whole number from 12 to 25; the high end is always two above it.
      double low = 12 + std::floor(rng::uniform(rng::hash(key, 10)) * 14);
      // About 15 % of listings more than a week out get a null expected date; anything within a
      // week of today is always dated.
      bool dated = rng::uniform(rng::hash(key, 11)) > 0.15 || date <= today + 7;
      // Past dates are "priced", the coming seven days are "expected", and later dates are
      // "filed".
      std::string status = date < today ? "priced" : date <= today + 7 ? "expected" : "filed";
      Json j{{"symbol", symbol},
             {"company", name},
             {"companyName", name},
             {"exchange", rng::below(rng::hash(key, 12), 3) ? "NASDAQ" : "NYSE"},
             {"priceRangeLow", low},
             {"priceRangeHigh", low + 2},
             {"shares", 5'000'000 + 1'000'000 * rng::below(rng::hash(key, 13), 30)},
             {"status", status},
             {"simulated", true}};
      j["expectedDate"] = dated ? Json(format::date(date)) : Json(nullptr);
      list.push_back(std::move(j));
    }
  }
  return Json{{"ipos", list}};
}

Json prediction_markets(MarketService& market, std::size_t limit, Seconds now) {
  Day today = day_of(now);
  Civil c = civil_from_days(today);
  // month_end is the day before the first of next month. quarter_end starts from the quarter's
  // first month (month 5 gives ((5 - 1) / 3) * 3 + 1 = 4), adds three months and steps back one
  // day.
  Day month_end = add_months(days_from_civil(c.year, c.month, 1), 1) - 1;
  Day quarter_end = add_months(days_from_civil(c.year, ((c.month - 1) / 3) * 3 + 1, 1), 3) - 1;
  Day year_end = days_from_civil(c.year, 12, 31);
  Json out = Json::array();
  // Odds that an asset ends above a level: a lognormal guess from today's price and the time left.
  auto above = [&](const char* symbol, double level, Day end, double yearly_vol) {
    const Instrument* in = market.catalogue().find(symbol);
    double price = market.quote(*in, now).snap.price;
    // A zero-drift lognormal: the result is 1 − Φ(z) with z = ln(level/price) / (vol·√t), and t is
    // at least one day. Example: a level 5 % above price, vol 0.16 and 30 days give vol·√t ≈
    // 0.046, z ≈ 1.06 and odds of about 14 %.
    double t = std::max(1.0, static_cast<double>(end - today)) / 365.0;
    double z = std::log(level / price) / (yearly_vol * std::sqrt(t));
    return 0.5 * std::erfc(z / std::sqrt(2.0));
  };
  // Rounds to the nearest multiple of step, then moves by offset steps: 5,432 with step 100 gives
  // 5,500 for offset 1, 5,600 for offset 2 and 5,300 for offset −1.
  auto round_level = [](double price, double step, int offset) {
    return (std::round(price / step) + offset) * step;
  };
  auto add = [&](std::string question, std::string slug, double yes, Day end, std::string category,
                 double volume) {
    // Clamped to 1–99 % so neither side is ever shown as certain. outcomePrices is a string
    // holding a JSON-encoded pair of yes and no, not a JSON array.
    yes = std::clamp(yes, 0.01, 0.99);
    char prices[64];
    std::snprintf(prices, sizeof prices, "[\"%.3f\", \"%.3f\"]", yes, 1 - yes);
    char vol[32];
    std::snprintf(vol, sizeof vol, "%.2f", volume);
    // The id is a six-digit number (100000–999999) hashed from the slug, so it repeats whenever
    // the slug does. endDate is 23 hours after the start of the end day.
    out.push_back({{"id", std::to_string(rng::below(rng::key(slug), 900000) + 100000)},
                   {"question", question},
                   {"slug", slug},
                   {"events", Json::array({{{"slug", slug}}})},
                   {"outcomePrices", prices},
                   {"volume", vol},
                   {"endDate", format::iso(start_of(end) + 23 * 3600)},
                   {"_category", category},
                   {"simulated", true}});
  };
  // Values of 1000 and above print without decimals and with thousands commas (100000 becomes
  // "100,000"); smaller values keep two decimals.
  auto level_text = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v >= 1000 ? "%.0f" : "%.2f", v);
    std::string s = buf;
    if (v >= 1000)
      for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), 1, ',');
    return s;
  };
  double spx = market.quote(*market.catalogue().find("^GSPC"), now).snap.price;
  double btc = market.quote(*market.catalogue().find("BTC-USD"), now).snap.price;
  double eth = market.quote(*market.catalogue().find("ETH-USD"), now).snap.price;
  double gold = market.quote(*market.catalogue().find("GC=F"), now).snap.price;
  double oil = market.quote(*market.catalogue().find("CL=F"), now).snap.price;
  // "YYYY-MM" with a zero-padded month. It ends every slug, so slugs and ids change each month.
  std::string month = std::to_string(c.year) + "-" + (c.month < 10 ? "0" : "") + std::to_string(c.month);
  // Two ^GSPC questions, at one and two 100-point steps above the rounded price; the closer level
  // gets the larger volume (2e6, then 1e6).
  for (int k = 1; k <= 2; ++k) {
    double level = round_level(spx, 100, k);
    add("Will the S&P 500 close above " + level_text(level) + " on " + format::date(month_end) + "?",
        "sp500-above-" + std::to_string(static_cast<int>(level)) + "-" + month,
        above("^GSPC", level, month_end, 0.16), month_end, "finance", 2e6 / k);
  }
  for (int k = 1; k <= 2; ++k) {
    double level = round_level(btc, 10000, k);
    add("Will Bitcoin trade above $" + level_text(level) + " by " + format::date(quarter_end) + "?",
        "bitcoin-above-" + std::to_string(static_cast<int>(level)) + "-" + month,
        above("BTC-USD", level, quarter_end, 0.55), quarter_end, "crypto", 5e6 / k);
  }
  add("Will Ethereum close above $" + level_text(round_level(eth, 500, 1)) + " this month?",
      "ethereum-month-" + month, above("ETH-USD", round_level(eth, 500, 1), month_end, 0.7), month_end,
      "crypto", 1.8e6);
  add("Will gold close above $" + level_text(round_level(gold, 100, 1)) + " by year end?",
      "gold-year-end-" + month, above("GC=F", round_level(gold, 100, 1), year_end, 0.16), year_end, "finance",
      9e5);
  // This question asks for "below", so its odds are the complement of `above`, at one 5-point step
  // under the rounded price.
  add("Will WTI oil trade below $" + level_text(round_level(oil, 5, -1)) + " this month?",
      "oil-below-" + month, 1 - above("CL=F", round_level(oil, 5, -1), month_end, 0.35), month_end, "finance",
      6e5);
  auto [low, high] = policy_rate(today);
  // If no listed meeting remains, next_meeting stays today.
  Day next_meeting = today;
  for (Day d : meetings())
    if (d >= today) {
      next_meeting = d;
      break;
    }
  // While the upper bound is above 3.0, cut odds range from 25 to 75 %, fixed for each meeting
  // day. At or below 3.0, where policy_rate no longer cuts, they drop to 10 %.
  double cut_odds =
      high > 3.0 ? 0.25 + 0.5 * rng::uniform(rng::hash(0xfed, static_cast<std::uint64_t>(next_meeting)))
                 : 0.1;
  add("Will the Fed cut rates at the " + format::date(next_meeting) + " meeting?",
      "fed-cut-" + format::date(next_meeting), cut_odds, next_meeting, "finance", 3.2e6);
  (void)low;
  // These odds are hashed from the calendar month alone, so the same month of any year gets the
  // same odds; only the slugs carry the year. This question ends 15 days after month end.
  add("Will US CPI inflation print below 3% next month?", "cpi-below-3-" + month,
      0.35 + 0.3 * rng::uniform(rng::hash(0xc91, static_cast<std::uint64_t>(c.month))), month_end + 15,
      "finance", 7e5);
  add("Will Congress pass a federal budget before the next deadline?", "budget-deadline-" + month,
      0.4 + 0.3 * rng::uniform(rng::hash(0xb0d, static_cast<std::uint64_t>(c.month))), quarter_end,
      "politics", 1.1e6);
  add("Will a new national election be called in any G7 country this quarter?", "g7-election-" + month,
      0.1 + 0.15 * rng::uniform(rng::hash(0x67, static_cast<std::uint64_t>(c.month))), quarter_end,
      "politics", 4e5);
  add("Will a Solana ETF see more than $1B of inflows this quarter?", "solana-etf-" + month,
      0.3 + 0.4 * rng::uniform(rng::hash(0x501, static_cast<std::uint64_t>(c.month))), quarter_end, "crypto",
      8e5);
  add("Will a major streaming service announce a price increase this month?", "streaming-price-" + month,
      0.5 + 0.3 * rng::uniform(rng::hash(0x5e, static_cast<std::uint64_t>(c.month))), month_end, "other",
      2.5e5);
  // Highest volume first, parsed back from its text. The list is then cut to `limit`, and a limit
  // of 0 leaves it empty.
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return std::stod(a["volume"].get<std::string>()) > std::stod(b["volume"].get<std::string>());
  });
  if (out.size() > limit) out.erase(out.begin() + static_cast<std::ptrdiff_t>(limit), out.end());
  return out;
}

}  // namespace vexa::server::market::events
