/*
 * Produces simulated options flow, off-exchange prints, open-interest changes, short volume, and
 * insider and politician trades. All of them come from hashes of symbols, days and slots combined
 * with prices read from the simulation engine. The session-bound generators (alerts, prints,
 * market_tide) place events inside the latest US session from us_session and drop any that `now`
 * has not reached, so a feed grows through the day and replays the same rows on every call.
 * insider_of and insider_trades feed both insider_activity and insider_history, so a person's
 * trades match in the company view and the person view. market_flow, market_tide, dark_pool and
 * oi_change wrap their rows in envelope.
 */
#include "market/data/flow.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "market/data/company.hpp"
#include "market/data/format.hpp"
#include "market/sim/rng.hpp"

namespace vexa::server::market::flow {
namespace {

// The latest US session that has begun by `now` (today's while it runs, else the last one).
DaySchedule us_session(MarketService& market, Seconds now) {
  // If the current day's session has not opened yet, the previous trading day's session is used,
  // so feeds keep showing the last session until the next open.
  Schedule nyse(*market.catalogue().exchange("NYSE"));
  Day d = nyse.current_day(now);
  DaySchedule ds = nyse.day(d);
  if (ds.open > now) ds = nyse.day(nyse.previous_trading_day(d));
  return ds;
}

// The instruments with a busy options market: the largest S&P 500 companies and the main index funds.
std::vector<const Instrument*> optionable(MarketService& market) {
  // Sorted by market cap, largest first, and cut to 60. The index funds are appended after that,
  // only when the catalogue has them, so pick rarely draws them.
  std::vector<const Instrument*> out = market.members(Board::sp500);
  std::stable_sort(out.begin(), out.end(),
                   [](const Instrument* a, const Instrument* b) { return a->market_cap > b->market_cap; });
  out.resize(std::min<std::size_t>(out.size(), 60));
  for (const char* s : {"SPY", "QQQ", "IWM"})
    if (const Instrument* in = market.catalogue().find(s)) out.push_back(in);
  return out;
}

const Instrument* pick(const std::vector<const Instrument*>& pool, std::uint64_t key) {
  // Larger names come up more often: a square-root weight on the draw.
  double u = rng::uniform(key);
  // Squaring u biases the index toward the front of the pool, where the largest caps sit: every u
  // below 0.5, half of all draws, lands in the first quarter.
  return pool[static_cast<std::size_t>(u * u * static_cast<double>(pool.size()))];
}

// Returns the Friday (ISO 5) on or after d, moved `weeks` weeks later. A Friday returns itself; a
// Saturday gets the next Friday, six days on.
Day friday_after(Day d, int weeks) {
  Day f = d + (5 - iso_weekday(d) + 7) % 7;
  return f + 7 * weeks;
}

// A price of 20 gets 0.5-point strikes, 180 gets 2.5 and 1,200 gets 10.
double strike_step(double price) {
  return price < 25 ? 0.5 : price < 100 ? 1 : price < 250 ? 2.5 : price < 1000 ? 5 : 10;
}

// Builds the root, a two-digit year, month and day, C or P, then the strike times 1000 as eight
// digits; a 182.5 call ends in C00182500.
std::string occ_symbol(const std::string& root, Day expiry, bool call, double strike) {
  Civil c = civil_from_days(expiry);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%02d%02u%02u%c%08lld", root.c_str(), c.year % 100, c.month, c.day,
                call ? 'C' : 'P', static_cast<long long>(std::llround(strike * 1000)));
  return buf;
}

// Keeps only letters and digits, at most six of them: "AB.C" becomes "ABC".
std::string root_of(const Instrument& in) {
  std::string r;
  for (char c : in.symbol)
    if (std::isalnum(static_cast<unsigned char>(c))) r += c;
  return r.substr(0, 6);
}

// Wrapper shared by the feed endpoints; `available` is always true here.
Json envelope(Json data, Seconds now) {
  return Json{{"available", true}, {"data", std::move(data)}, {"asOf", format::iso(now)}};
}

struct Alert {
  Seconds time;
  const Instrument* in;
  Json row;
};

// The options alerts of a session: spread over its hours, calls leaning on rising names and puts on falling
// ones.
std::vector<Alert> alerts(MarketService& market, const std::vector<const Instrument*>& pool, int count,
                          std::uint64_t salt, Seconds now) {
  // Alert k sits at (k + 1)/(count + 1) of the session plus up to 119 s of jitter. With 160 alerts
  // in a 23,400 s session the spacing is about 145 s, wider than the jitter, so times rise with k
  // and the first one past now can end the loop.
  DaySchedule ds = us_session(market, now);
  std::vector<Alert> out;
  for (int k = 0; k < count; ++k) {
    // The key mixes the session date, the salt and the slot, so a session always replays the same
    // alerts. ticker_bundle passes a per-symbol salt to get its own stream.
    std::uint64_t key =
        rng::hash(0xa1e27, salt, static_cast<std::uint64_t>(ds.date), static_cast<std::uint64_t>(k));
    Seconds at =
        ds.open + (ds.close - ds.open) * (k + 1) / (count + 1) + static_cast<Seconds>(rng::below(key, 120));
    if (at > now) break;
    const Instrument* in = pool.size() == 1 ? pool[0] : pick(pool, rng::mix(key));
    std::size_t i = market.index(*in);
    double price = market.engine().price_at(i, at);
    // The move is measured against the close of the trading day before the session, on the
    // instrument's own exchange.
    double prev = market.engine().close_of(
        i, Schedule(*market.catalogue().exchange(in->exchange)).previous_trading_day(ds.date));
    double move = price / prev - 1;
    // Call odds are 0.55 + 12 × move, clamped to 15–85 %: a 2 % rise gives 0.79 and a 2 % fall
    // gives 0.31.
    bool call = rng::uniform(rng::hash(key, 1)) < std::clamp(0.55 + 12 * move, 0.15, 0.85);
    double step = strike_step(price);
    // Calls get strikes up to 6 % above the price and puts up to 6 % below it, rounded to the
    // strike step and never below one step.
    double moneyness = (call ? 1 : -1) * 0.06 * rng::uniform(rng::hash(key, 2));
    double strike = std::max(step, std::round(price * (1 + moneyness) / step) * step);
    // The expiry is the Friday on or after the session date, plus 0 to 8 weeks.
    Day expiry = friday_after(ds.date, static_cast<int>(rng::below(rng::hash(key, 3), 9)));
    // Cubing skews sizes toward 100 contracts; the maximum is just under 4,100.
    double size = std::floor(100 + 4000 * std::pow(rng::uniform(rng::hash(key, 4)), 3));
    double option_price = price * (0.012 + 0.04 * rng::uniform(rng::hash(key, 5)));
    // Premium is contracts × 100 × option price, with the option priced at 1.2–5.2 % of the
    // underlying.
    double premium = std::round(size * 100 * option_price);
    // Only alerts without a sweep can carry the floor flag.
    bool sweep = rng::uniform(rng::hash(key, 6)) < 0.35,
         floor = !sweep && rng::uniform(rng::hash(key, 7)) < 0.15;
    bool multileg = rng::uniform(rng::hash(key, 8)) < 0.12;
    static const char* rules[] = {"RepeatedHits", "RepeatedHitsAscendingFill", "FloorTradeLargeCap",
                                  "OtmEarnings",  "SweepsFollowedByFloor",     "LowHistoricVolumeFloor"};
    Json row{{"ticker", in->symbol},
             {"type", call ? "call" : "put"},
             {"strike", format::fixed(strike, 2)},
             {"expiry", format::date(expiry)},
             {"total_premium", premium},
             {"total_size", size},
             {"underlying_price", format::price(price)},
             {"has_sweep", sweep},
             {"has_floor", floor},
             {"has_multileg", multileg},
             {"rule_name", rules[rng::below(rng::hash(key, 9), std::size(rules))]},
             {"created_at", format::iso(at)},
             {"option_symbol", occ_symbol(root_of(*in), expiry, call, strike)}};
    out.push_back({at, in, std::move(row)});
  }
  // Rows are built oldest first and reversed, so callers get the newest first and a limit keeps
  // the latest ones.
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<Json> prints(MarketService& market, const std::vector<const Instrument*>& pool, int count,
                         std::uint64_t salt, Seconds now) {
  DaySchedule ds = us_session(market, now);
  static const char* venues[] = {"FINRA ADF", "FINRA TRF Carteret", "FINRA TRF Chicago", "FINRA ORF"};
  std::vector<Json> out;
  for (int k = 0; k < count; ++k) {
    std::uint64_t key =
        rng::hash(0xd4, salt, static_cast<std::uint64_t>(ds.date), static_cast<std::uint64_t>(k));
    // Same spacing as the alerts, with up to 89 s of jitter; 120 prints in 23,400 s are about 193
    // s apart.
    Seconds at =
        ds.open + (ds.close - ds.open) * (k + 1) / (count + 1) + static_cast<Seconds>(rng::below(key, 90));
    if (at > now) break;
    const Instrument* in = pool.size() == 1 ? pool[0] : pick(pool, rng::mix(key));
    // The engine price at that instant, nudged by at most ±0.025 %.
    double price = market.engine().price_at(market.index(*in), at) *
                   (1 + 0.0005 * (rng::uniform(rng::hash(key, 1)) - 0.5));
    // Sizes run from 10,000 to just under 500,000 shares, cubed toward the small end; the premium
    // is size × price.
    double size = std::floor(10'000 + 490'000 * std::pow(rng::uniform(rng::hash(key, 2)), 3));
    out.push_back({{"ticker", in->symbol},
                   {"size", size},
                   {"price", format::price(price)},
                   {"premium", std::round(size * price)},
                   {"market_center", venues[rng::below(rng::hash(key, 3), std::size(venues))]},
                   {"executed_at", format::iso(at)}});
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// Fictional officers and directors, six per company; some names recur across companies.
struct Insider {
  std::string name;
  std::string title;
  std::string cik;
};

// The same symbol and slot (0–5) always give the same person: the slot fixes the title, and the
// hash of symbol and slot fixes the name.
Insider insider_of(const Instrument& in, int slot) {
  static const char* first[] = {"James", "Maria",  "Robert", "Linda",  "Michael", "Susan",  "David",
                                "Karen", "Thomas", "Elena",  "Daniel", "Laura",   "Andrew", "Sofia",
                                "Kevin", "Grace",  "Brian",  "Nadia",  "Peter",   "Olivia"};
  static const char* last[] = {"Hartman",   "Okafor",   "Lindqvist", "Moreno",   "Castillo",
                               "Whitfield", "Brennan",  "Takahashi", "Delgado",  "Ashworth",
                               "Novak",     "Ferreira", "Kowalski",  "Ramsey",   "Holloway",
                               "Mendez",    "Sterling", "Quinn",     "Albright", "Vance"};
  static const char* titles[] = {"Chief Executive Officer", "Chief Financial Officer",
                                 "Chief Operating Officer", "Director",
                                 "General Counsel",         "EVP, Sales"};
  std::uint64_t key = rng::hash(rng::key("insider:" + in.symbol), static_cast<std::uint64_t>(slot));
  std::string name = std::string(first[rng::below(key, std::size(first))]) + " " +
                     last[rng::below(rng::mix(key), std::size(last))];
  // The cik comes from the name plus one hashed bit, so one name maps to at most two ciks across
  // all companies; insider_history uses this to separate people who share a name.
  std::uint64_t person = rng::key("person:" + name + ":" + std::to_string(rng::below(rng::hash(key, 7), 2)));
  return {name, titles[slot % 6], std::to_string(1'000'000 + rng::below(person, 8'000'000))};
}

struct Trade {
  Day date;
  Insider who;
  std::string type;  // "P", "S", "A"
  double shares;
  double price;
};

// Insiders trade in the window after each report; the filings list shows the same trades.
std::vector<Trade> insider_trades(MarketService& market, const Instrument& in, Day from, Day to) {
  std::vector<Trade> out;
  std::size_t i = market.index(in);
  // Reports up to 20 days before `from` are read as well, because their trades start eight days
  // after the report and can fall inside the window.
  for (const auto& e : company::reports(in, from - 20, to)) {
    // Zero to four trades per report, keyed on the symbol and the report day.
    int count =
        static_cast<int>(rng::below(rng::hash(rng::key(in.symbol), static_cast<std::uint64_t>(e.date)), 5));
    // With three or more trades, half the reports form a cluster: every trade falls on the eighth
    // day after the report and is a coin-flip buy or sell. Otherwise trades fall on consecutive
    // days from day 8 and are mostly sales (70 % S, 15 % P, 15 % A).
    bool cluster =
        count >= 3 && (rng::hash(rng::key(in.symbol), 0xc1, static_cast<std::uint64_t>(e.date)) & 1);
    for (int k = 0; k < count; ++k) {
      Day d = e.date + 8 + (cluster ? 0 : k);
      // Days outside [from, to] or on a weekend are dropped, not moved, so a report can yield
      // fewer trades than `count`.
      if (d < from || d > to || is_weekend(d)) continue;
      std::uint64_t key =
          rng::hash(rng::key(in.symbol), static_cast<std::uint64_t>(d), static_cast<std::uint64_t>(k));
      double u = rng::uniform(key);
      std::string type = cluster ? (rng::hash(key, 1) & 1 ? "P" : "S") : u < 0.7 ? "S" : u < 0.85 ? "P" : "A";
      double price = market.engine().close_of(i, d);
      double shares = std::floor(1000 + 60000 * std::pow(rng::uniform(rng::hash(key, 2)), 2));
      // The insider slot is drawn for each trade, so one person can appear several times after the
      // same report.
      out.push_back(
          {d, insider_of(in, static_cast<int>(rng::below(rng::hash(key, 3), 6))), type, shares, price});
    }
  }
  return out;
}

Json trade_json(const Trade& t, const std::string& symbol) {
  return Json{{"date", format::date(t.date)},
              {"symbol", symbol},
              {"insider", t.who.name},
              {"title", t.who.title},
              {"type", t.type},
              {"price", format::fixed(t.price, 2)},
              {"shares", t.shares},
              {"value", std::round(t.shares * t.price)}};
}

// Accepts 2–81 characters that start with a letter and contain only letters, digits, spaces,
// hyphens, apostrophes and periods. Any other name makes insider_history return null before it
// searches.
bool valid_name(const std::string& name) {
  if (name.size() < 2 || name.size() > 81 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '\'' && c != '.')
      return false;
  return true;
}

}  // namespace

Json market_flow(MarketService& market, std::size_t limit, Seconds now) {
  Json data = Json::array();
  // Generates 160 alerts for the session and keeps the newest `limit`. Only alerts whose time has
  // passed exist, so early in a session fewer rows come back.
  for (auto& a : alerts(market, optionable(market), 160, 0, now)) {
    if (data.size() >= limit) break;
    data.push_back(std::move(a.row));
  }
  return envelope(std::move(data), now);
}

Json market_tide(MarketService& market, Seconds now) {
  DaySchedule ds = us_session(market, now);
  const Instrument* spx = market.catalogue().find("^GSPC");
  // Five-minute (300 s) bars of the index across the session, only up to now.
  auto bars = market.engine().bars(market.index(*spx), ds.open, ds.close, now, 300);
  Json data = Json::array();
  double calls = 0, puts = 0, volume = 0;
  for (const Bar& b : bars) {
    // Each bar's log return tilts the running totals: a +0.1 % bar adds about 1.3 × 4e6 to calls
    // and 0.7 × 4e6 to puts before noise. Both are floored at 0.2 × 4e6 per bar, so the premium
    // totals only grow, while net_volume falls on bars below about −0.4 %.
    double r = std::log(b.close / b.open);
    std::uint64_t key = rng::hash(0x71de, static_cast<std::uint64_t>(b.time));
    calls += 4e6 * std::max(0.2, 1 + 300 * r + 0.3 * rng::normal(key));
    puts += 4e6 * std::max(0.2, 1 - 300 * r + 0.3 * rng::normal(rng::mix(key)));
    volume += 20'000 * (1 + 250 * r) * (0.8 + 0.4 * rng::uniform(rng::hash(key, 2)));
    // The timestamp is the bar's end time, or now for the bar still forming.
    data.push_back({{"timestamp", format::iso(b.time + 300 <= now ? b.time + 300 : now)},
                    {"date", format::date(day_of(b.time))},
                    {"net_call_premium", std::round(calls)},
                    {"net_put_premium", std::round(puts)},
                    {"net_volume", std::round(volume)}});
  }
  return envelope(std::move(data), now);
}

Json dark_pool(MarketService& market, std::size_t limit, Seconds now) {
  Json data = Json::array();
  // Generates 120 prints for the session and keeps the newest `limit`.
  for (auto& p : prints(market, optionable(market), 120, 0, now)) {
    if (data.size() >= limit) break;
    data.push_back(std::move(p));
  }
  return envelope(std::move(data), now);
}

Json oi_change(MarketService& market, std::size_t limit, Seconds now) {
  DaySchedule ds = us_session(market, now);
  std::vector<std::pair<double, Json>> rows;
  auto pool = optionable(market);
  for (std::size_t k = 0; k < pool.size(); ++k) {
    const Instrument& in = *pool[k];
    // Each pool name gets one contract per session, keyed on its symbol and the session date.
    std::uint64_t key = rng::hash(0x01c, rng::key(in.symbol), static_cast<std::uint64_t>(ds.date));
    double price = market.engine().close_of(market.index(in), ds.date - 1);
    bool call = rng::hash(key, 1) & 1;
    double step = strike_step(price);
    // The strike lies within 5 % of the earlier close, above it for calls and below it for puts.
    // The expiry is one to six Fridays out.
    double strike =
        std::round(price * (1 + (call ? 1 : -1) * 0.05 * rng::uniform(rng::hash(key, 2))) / step) * step;
    Day expiry = friday_after(ds.date, 1 + static_cast<int>(rng::below(rng::hash(key, 3), 6)));
    double previous = std::floor(500 + 20000 * rng::uniform(rng::hash(key, 4)));
    // The multiple runs from 1 to 7 and is cubed toward 1, so open interest never falls: a
    // previous 10,000 with u = 0.5 gives 1.75 and 17,500.
    double multiple = 1 + 6 * std::pow(rng::uniform(rng::hash(key, 5)), 3);
    double current = std::floor(previous * multiple);
    rows.emplace_back(current - previous,
                      Json{{"underlying_symbol", in.symbol},
                           {"option_symbol", occ_symbol(root_of(in), expiry, call, strike)},
                           {"oi_diff_plain", current - previous},
                           {"oi_change", format::fixed(multiple, 2)},
                           {"curr_oi", current},
                           {"last_oi", previous},
                           {"date", format::date(ds.date)}});
  }
  // Largest increase first, then the list is cut to `limit`.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Json data = Json::array();
  for (auto& [diff, row] : rows) {
    if (data.size() >= limit) break;
    data.push_back(std::move(row));
  }
  return envelope(std::move(data), now);
}

Json short_volume(MarketService& market, const Instrument& in, int days, Seconds now) {
  // The window is clamped to 5–120 sessions. Instruments outside the three US exchanges get an
  // empty series and a null average.
  days = std::clamp(days, 5, 120);
  Json series = Json::array();
  bool us = in.exchange == "NYSE" || in.exchange == "NASDAQ" || in.exchange == "CBOE";
  if (us) {
    Day today = day_of(now);
    // Twice the window is read in calendar days so weekends and holidays still leave enough
    // sessions; only the last `days` completed sessions are kept.
    auto bars = market.engine().daily(market.index(in), today - days * 2, today, now);
    std::vector<Bar> done;
    for (const Bar& b : bars)
      if (market.schedule(in).day(day_of(b.time)).close <= now) done.push_back(b);  // whole sessions only
    std::size_t from =
        done.size() > static_cast<std::size_t>(days) ? done.size() - static_cast<std::size_t>(days) : 0;
    for (std::size_t k = from; k < done.size(); ++k) {
      const Bar& b = done[k];
      double r = std::log(b.close / b.open);
      // The short share is 44 % minus 250 × the day's log return, plus noise, clamped to 22–72 %.
      // A 1 % up day (r ≈ 0.00995) gives about 41.5 before noise.
      double pct = std::clamp(
          44 - 250 * r +
              5 * rng::normal(rng::hash(rng::key(in.symbol), 0x5f, static_cast<std::uint64_t>(b.time))),
          22.0, 72.0);
      series.push_back({{"date", format::date(day_of(b.time))},
                        {"totalVolume", std::floor(b.volume)},
                        {"shortVolume", std::floor(b.volume * pct / 100)},
                        {"shortPercent", format::fixed(pct, 2)}});
    }
  }
  Json summary{{"sampleSize", series.size()}, {"squeezeFlag", false}, {"trend", "stable"}};
  summary["latest"] = series.empty() ? Json(nullptr) : series.back();
  if (!series.empty()) {
    double sum = 0;
    for (const auto& s : series) sum += s["shortPercent"].get<double>();
    summary["avgShortPercent"] = format::fixed(sum / static_cast<double>(series.size()), 2);
    // Averages up to n rows, counted back from the end after skipping from_end rows. It uses fewer
    // rows when the series is short and returns 0 when none are left.
    auto window = [&](std::size_t from_end, std::size_t n) {
      double s = 0;
      std::size_t c = 0;
      for (std::size_t k = 0; k < n && from_end + k < series.size(); ++k, ++c)
        s += series[series.size() - 1 - from_end - k]["shortPercent"].get<double>();
      return c ? s / static_cast<double>(c) : 0.0;
    };
    // Compares the last five sessions with the five before them; a gap of more than two points
    // sets the trend. With five or fewer rows, `before` is 0, so any recent average above 2 reads
    // as rising.
    double recent = window(0, 5), before = window(5, 5);
    summary["trend"] = recent > before + 2 ? "rising" : recent < before - 2 ? "falling" : "stable";
    // The flag looks only at the latest session, at 40 % or more.
    summary["squeezeFlag"] = series.back()["shortPercent"].get<double>() >= 40;
  } else {
    summary["avgShortPercent"] = nullptr;
  }
  return Json{{"symbol", in.symbol},
              {"windowDays", days},
              {"asOf", format::iso(now)},
              {"series", series},
              {"summary", summary}};
}

Json insider_activity(MarketService& market, const Instrument& in, int days, Seconds now) {
  days = std::clamp(days, 7, 730);
  Day today = day_of(now);
  auto trades = insider_trades(market, in, today - days, today);
  int buys = 0, sells = 0;
  double net_shares = 0, net_value = 0;
  std::map<std::string, double> by_person;
  std::map<std::pair<Day, std::string>, std::pair<std::set<std::string>, double>> days_dir;
  for (const auto& t : trades) {
    // Award rows (A) get sign 0. They count as neither buys nor sells and leave the net totals
    // unchanged, but they still add to a person's value for topInsiders.
    double sign = t.type == "P" ? 1 : t.type == "S" ? -1 : 0;
    buys += t.type == "P";
    sells += t.type == "S";
    net_shares += sign * t.shares;
    net_value += sign * t.shares * t.price;
    by_person[t.who.name] += t.shares * t.price;
    if (sign != 0) {
      // Buys and sells are grouped by day and direction; a group with three or more distinct names
      // is reported as a cluster.
      auto& cell = days_dir[{t.date, sign > 0 ? "buy" : "sell"}];
      cell.first.insert(t.who.name);
      cell.second += t.shares * t.price;
    }
  }
  std::vector<std::pair<double, std::string>> ranked;
  for (auto& [name, value] : by_person) ranked.emplace_back(value, name);
  // Sorting through reverse iterators orders by value descending, with ties broken by name
  // descending; the top five names are kept.
  std::sort(ranked.rbegin(), ranked.rend());
  Json top = Json::array();
  for (std::size_t k = 0; k < ranked.size() && k < 5; ++k) top.push_back(ranked[k].second);
  Json clusters = Json::array();
  for (auto& [key, cell] : days_dir)
    if (cell.first.size() >= 3)
      clusters.push_back({{"date", format::date(key.first)},
                          {"direction", key.second},
                          {"insiderCount", cell.first.size()},
                          {"totalValue", std::round(cell.second)}});
  std::vector<const Trade*> order;
  for (const auto& t : trades) order.push_back(&t);
  // Largest trade values first; at most 20 are returned.
  std::stable_sort(order.begin(), order.end(), [](const Trade* a, const Trade* b) {
    return a->shares * a->price > b->shares * b->price;
  });
  Json transactions = Json::array();
  for (std::size_t k = 0; k < order.size() && k < 20; ++k)
    transactions.push_back(trade_json(*order[k], in.symbol));
  return Json{{"symbol", in.symbol},
              {"windowDays", days},
              {"asOf", format::iso(now)},
              {"summary",
               {{"buyCount", buys},
                {"sellCount", sells},
                {"netShares", net_shares},
                {"netValue", std::round(net_value)},
                {"topInsiders", top},
                {"netBuying", net_value > 0}}},
              {"clusters", clusters},
              {"topTransactions", transactions}};
}

Json insider_history(MarketService& market, const std::string& name, int days, const std::string& cik,
                     Seconds now) {
  if (!valid_name(name)) return nullptr;
  days = std::clamp(days, 7, 730);
  Day today = day_of(now);
  std::string wanted = to_lower(name);
  std::map<std::string, std::vector<std::pair<Trade, std::string>>> by_cik;
  std::map<std::string, const Instrument*> home;
  // Checks all six slots of every sp500 member for the name, ignoring case. Each match collects
  // that company's trades by the name, grouped by cik.
  for (const Instrument* in : market.members(Board::sp500))
    for (int slot = 0; slot < 6; ++slot)
      if (to_lower(insider_of(*in, slot).name) == wanted) {
        // emplace keeps the first company found for a cik, and that company becomes the person's
        // primary company.
        home.emplace(insider_of(*in, slot).cik, in);
        for (auto& t : insider_trades(market, *in, today - days, today))
          if (to_lower(t.who.name) == wanted) by_cik[t.who.cik].emplace_back(t, in->symbol);
      }
  Json answer{{"asOf", format::iso(now)}};
  // If the name maps to two or more ciks and no cik was given, the candidates are returned with a
  // zero summary and empty lists, so different people's trades are never mixed.
  if (home.size() > 1 && cik.empty()) {
    Json people = Json::array();
    for (auto& [id, in] : home)
      people.push_back({{"cik", id},
                        {"primaryCompany", in->symbol},
                        {"primaryCompanyName", in->name},
                        {"transactionCount", by_cik[id].size()}});
    answer["insider"] = {{"name", name}};
    answer["disambiguationRequired"] = true;
    answer["possibleInsiders"] = people;
    answer["summary"] = {
        {"totalTransactions", 0}, {"buyCount", 0}, {"sellCount", 0}, {"netValue", 0}, {"periodDays", days}};
    answer["bySymbol"] = Json::array();
    answer["transactions"] = Json::array();
    return answer;
  }
  std::vector<std::pair<Trade, std::string>> chosen;
  std::string title, company;
  // When a cik is given, only that person's trades are kept; an unknown cik leaves the lists
  // empty.
  for (auto& [id, trades] : by_cik) {
    if (!cik.empty() && id != cik) continue;
    chosen.insert(chosen.end(), trades.begin(), trades.end());
  }
  // Title and company come from the last matching entry in cik order; with no match both stay
  // empty.
  for (auto& [id, in] : home)
    if (cik.empty() || id == cik) {
      company = in->name;
      for (int slot = 0; slot < 6; ++slot)
        if (insider_of(*in, slot).cik == id) title = insider_of(*in, slot).title;
    }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const auto& a, const auto& b) { return a.first.date > b.first.date; });
  int buys = 0, sells = 0;
  double net = 0;
  std::map<std::string, std::tuple<int, double, Day>> symbols;
  Json transactions = Json::array();
  for (auto& [t, symbol] : chosen) {
    double sign = t.type == "P" ? 1 : t.type == "S" ? -1 : 0;
    buys += t.type == "P";
    sells += t.type == "S";
    net += sign * t.shares * t.price;
    auto& s = symbols[symbol];
    std::get<0>(s) += 1;
    std::get<1>(s) += sign * t.shares * t.price;
    // The tuple's Day starts value-initialized, so max ends at the symbol's latest trade date.
    std::get<2>(s) = std::max(std::get<2>(s), t.date);
    transactions.push_back(trade_json(t, symbol));
  }
  Json by_symbol = Json::array();
  for (auto& [symbol, s] : symbols)
    by_symbol.push_back({{"symbol", symbol},
                         {"transactions", std::get<0>(s)},
                         {"netValue", std::round(std::get<1>(s))},
                         {"latestDate", format::date(std::get<2>(s))}});
  answer["insider"] = {{"name", name}, {"primaryTitle", title}, {"primaryCompany", company}};
  answer["summary"] = {{"totalTransactions", chosen.size()},
                       {"buyCount", buys},
                       {"sellCount", sells},
                       {"netValue", std::round(net)},
                       {"periodDays", days}};
  answer["bySymbol"] = by_symbol;
  answer["transactions"] = transactions;
  answer["disambiguationRequired"] = false;
  if (!cik.empty()) answer["filteredCik"] = cik;
  return answer;
}

Json politician_trades(MarketService& market, const Instrument* only, std::size_t limit, Seconds now) {
  struct Member {
    const char* name;
    const char* chamber;
    const char* party;
  } members[] = {
      {"Rep. Jordan Ellis", "House", "Democrat"},       {"Sen. Margaret Okonkwo", "Senate", "Republican"},
      {"Rep. Daniel Forsythe", "House", "Republican"},  {"Rep. Alicia Brandt", "House", "Democrat"},
      {"Sen. Howard Lindgren", "Senate", "Democrat"},   {"Rep. Samuel Ortega", "House", "Republican"},
      {"Rep. Claire Whitmore", "House", "Independent"}, {"Sen. Victor Haldane", "Senate", "Republican"},
      {"Rep. Naomi Castellanos", "House", "Democrat"},  {"Rep. Gregory Pell", "House", "Republican"}};
  static const char* amounts[] = {"$1,001 - $15,000",    "$15,001 - $50,000",   "$50,001 - $100,000",
                                  "$100,001 - $250,000", "$250,001 - $500,000", "$500,001 - $1,000,000"};
  // The pool is the 40 largest sp500 members by cap; a requested instrument outside it is
  // appended.
  std::vector<const Instrument*> pool = market.members(Board::sp500);
  std::stable_sort(pool.begin(), pool.end(),
                   [](const Instrument* a, const Instrument* b) { return a->market_cap > b->market_cap; });
  pool.resize(std::min<std::size_t>(pool.size(), 40));
  if (only && std::find(pool.begin(), pool.end(), only) == pool.end()) pool.push_back(only);
  Day today = day_of(now);
  std::vector<std::pair<Day, Json>> rows;
  for (std::size_t m = 0; m < std::size(members); ++m) {
    // Each member gets one chance per week over the last 180 days. About 55 % of weeks yield a
    // trade on one of the first five days of the week, disclosed 5–44 days later. Trades not yet
    // disclosed, or that fall on a weekend, are skipped.
    for (Day week = today - 180; week <= today; week += 7) {
      std::uint64_t key = rng::hash(0x9011, m, static_cast<std::uint64_t>(week / 7));
      if (rng::uniform(key) > 0.55) continue;
      Day traded = week + static_cast<Day>(rng::below(rng::hash(key, 1), 5));
      Day disclosed = traded + 5 + static_cast<Day>(rng::below(rng::hash(key, 2), 40));
      if (disclosed > today || is_weekend(traded)) continue;
      const Instrument* in = pool[rng::below(rng::hash(key, 3), pool.size())];
      // With `only` set, a trade drawn for another name is kept 15 % of the time and moved to
      // `only`; the rest are dropped.
      if (only && in != only) {
        // Members also trade the asked company now and then.
        if (rng::uniform(rng::hash(key, 4)) > 0.15) continue;
        in = only;
      }
      // Purchases follow prices that had been rising, sales prices that had been falling.
      double before = market.engine().close_of(market.index(*in), traded - 20);
      double at = market.engine().close_of(market.index(*in), traded);
      // Purchase odds are 0.5 + 3 × the change over the prior 20 days, clamped to 20–80 %; a 5 %
      // rise gives 0.65.
      bool purchase = rng::uniform(rng::hash(key, 5)) < std::clamp(0.5 + 3 * (at / before - 1), 0.2, 0.8);
      // Squaring skews amounts toward the low bands: every u below about 0.58 (6u² < 2) lands in
      // the first two bands. The min keeps the index at 5 or below.
      std::string amount = amounts[std::min<std::size_t>(
          5, static_cast<std::size_t>(6 * std::pow(rng::uniform(rng::hash(key, 6)), 2)))];
      std::string type = purchase ? "Purchase" : "Sale";
      rows.emplace_back(disclosed, Json{{"politician", members[m].name},
                                        {"officialName", members[m].name},
                                        {"chamber", members[m].chamber},
                                        {"party", members[m].party},
                                        {"type", type},
                                        {"transactionType", type},
                                        {"ticker", in->symbol},
                                        {"assetName", in->name},
                                        {"amount", amount},
                                        {"transactionDate", format::date(traded)},
                                        {"disclosureDate", format::date(disclosed)},
                                        {"simulated", true}});
    }
  }
  // Newest disclosure first, then the list is cut to `limit`.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Json out = Json::array();
  for (auto& [d, row] : rows) {
    if (out.size() >= limit) break;
    out.push_back(std::move(row));
  }
  return out;
}

Json ticker_bundle(MarketService& market, const Instrument& in, std::size_t limit, Seconds now) {
  bool covered = in.exchange == "NYSE" || in.exchange == "NASDAQ" || in.exchange == "CBOE";
  auto unavailable = [](const char* reason) {
    return Json{{"available", false}, {"data", nullptr}, {"reason", reason}};
  };
  Json answer{{"symbol", in.symbol}, {"asOf", format::iso(now)}};
  // Only stocks on NYSE, NASDAQ or CBOE that are not indices get data. Anything else returns all
  // five parts as unavailable with the reason "not_covered".
  if (!covered || in.asset_class != AssetClass::stock || in.kind == Kind::index) {
    for (const char* part : {"flow", "optionsVolume", "darkpool", "gex", "maxPain"})
      answer[part] = unavailable("not_covered");
    return answer;
  }
  // A one-element pool makes alerts and prints use this instrument for every row, and the symbol
  // salt gives it a stream separate from the market-wide feeds.
  std::vector<const Instrument*> self{&in};
  Json flow_rows = Json::array();
  for (auto& a : alerts(market, self, 24, rng::key(in.symbol), now))
    if (flow_rows.size() < limit) flow_rows.push_back(std::move(a.row));
  answer["flow"] = {{"available", true}, {"data", flow_rows}};
  Json dark = Json::array();
  for (auto& p : prints(market, self, 30, rng::key(in.symbol), now))
    if (dark.size() < limit) dark.push_back(std::move(p));
  answer["darkpool"] = {{"available", true}, {"data", dark}};

  Quote q = market.quote(in, now);
  YearStats year = market.year_stats(in, now, &q.snap);
  // Zero when there is no previous close.
  double move = q.snap.previous_close > 0 ? q.snap.price / q.snap.previous_close - 1 : 0;
  std::uint64_t key = rng::hash(rng::key(in.symbol), 0x0b, static_cast<std::uint64_t>(q.snap.day));
  // Daily contracts are a sixtieth of the 20-day average volume, with a floor of 500.
  double contracts = std::max(500.0, year.avg_volume20 / 60);
  // The call share is 0.55 + 5 × the day's move plus noise, clamped to 20–80 %; a 2 % rise gives
  // about 0.65.
  double call_share = std::clamp(0.55 + 5 * move + 0.05 * rng::normal(key), 0.2, 0.8);
  double calls = std::floor(contracts * call_share), puts = std::floor(contracts * (1 - call_share));
  // Each contract is priced at 2.5 % of the share price; premiums multiply it by 100 shares per
  // contract.
  double option_price = q.snap.price * 0.025;
  answer["optionsVolume"] = {{"available", true},
                             {"data",
                              {{"date", format::date(q.snap.day)},
                               {"call_volume", calls},
                               {"put_volume", puts},
                               {"call_premium", std::round(calls * 100 * option_price)},
                               {"put_premium", std::round(puts * 100 * option_price)},
                               {"call_open_interest", std::floor(calls * 9.5)},
                               {"put_open_interest", std::floor(puts * 10.5)},
                               {"avg_30_day_call_volume", std::floor(contracts * 0.55)},
                               {"avg_30_day_put_volume", std::floor(contracts * 0.45)}}}};
  Json gex = Json::array();
  Schedule sch = market.schedule(in);
  Day d = q.snap.day;
  // Ten trading days, counting back from the quote's day, newest first.
  for (int k = 0; k < 10; ++k, d = sch.previous_trading_day(d)) {
    std::uint64_t g = rng::hash(rng::key(in.symbol), 0x6e, static_cast<std::uint64_t>(d));
    // Figures are scaled by market value (shares × close) × 1e-5, and the put figures are
    // negative.
    double scale = in.shares * market.engine().close_of(market.index(in), d) * 1e-5;
    gex.push_back({{"date", format::date(d)},
                   {"call_gamma", std::round(scale * (1 + 0.3 * rng::normal(g)))},
                   {"put_gamma", std::round(-scale * (0.9 + 0.3 * rng::normal(rng::mix(g))))},
                   {"call_delta", std::round(scale * 40 * (1 + 0.2 * rng::normal(rng::hash(g, 1))))},
                   {"put_delta", std::round(-scale * 35 * (1 + 0.2 * rng::normal(rng::hash(g, 2))))}});
  }
  answer["gex"] = {{"available", true}, {"data", gex}};
  Json pain = Json::array();
  double step = strike_step(q.snap.price);
  for (int w = 0; w < 4; ++w) {
    // The next four Fridays, counting today when today is a Friday.
    Day expiry = friday_after(day_of(now), w);
    double pull =
        0.03 * rng::normal(rng::hash(rng::key(in.symbol), 0x9a, static_cast<std::uint64_t>(expiry)));
    // Max pain is the price moved by a hashed normal on a 3 % scale and rounded to the strike
    // step; the neighbouring strikes are one step either side.
    double level = std::round(q.snap.price * (1 + pull) / step) * step;
    pain.push_back({{"expiry", format::date(expiry)},
                    {"max_pain", level},
                    {"next_upper_strike", level + step},
                    {"next_lower_strike", level - step},
                    {"close", format::price(q.snap.price)}});
  }
  answer["maxPain"] = {{"available", true}, {"data", pain}};
  return answer;
}

}  // namespace vexa::server::market::flow
