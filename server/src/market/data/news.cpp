/*
 * Generates the news of the simulated market from engine prices, one UTC day at a time. For a day,
 * a Builder turns the S&P 500 close, watched non-equity moves, and each S&P 500 member's large
 * moves, analyst actions and earnings into Items, keeping only those already published at the
 * build time. Wording, sources and analyst events come from hashes of ids, symbols and days rather
 * than from a running random state. items caches each day's list and cuts it to a time window.
 * find, feed, latest and timeline all read through items, and to_json renders an Item for the
 * views.
 */
#include "market/data/news.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "market/data/company.hpp"
#include "market/data/format.hpp"
#include "market/sim/rng.hpp"

namespace vexa::server::market::news {
namespace {

const char* const tier1[] = {"Global Markets Daily", "The Financial Ledger", "World Business Report"};
const char* const tier2[] = {"Market Pulse", "Street Monitor", "Investor Briefing"};
const char* const tier3[] = {"Company Newswire", "Press Release Hub"};

// Tiers 1 and 2 draw from three names and every other tier from the two tier-3 names, indexed by
// rng::below(key, n) with n the list size.
std::string source_for(int tier, std::uint64_t key) {
  if (tier == 1) return tier1[rng::below(key, 3)];
  if (tier == 2) return tier2[rng::below(key, 3)];
  return tier3[rng::below(key, 2)];
}

// Prints the absolute value with one decimal, so -3.27 becomes "3.3%"; the headline's verb carries
// the sign.
std::string pct_text(double pct) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", std::abs(pct));
  return buf;
}

std::string money_text(double v, const std::string& currency) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%.2f", currency == "USD" ? "$" : "", v);
  return currency == "USD" ? std::string(buf) : std::string(buf) + " " + currency;
}

// "n-<day>-<kind>-<symbol>": enough to rebuild the item.
std::string make_id(Day day, const std::string& kind, const std::string& symbol) {
  return "n-" + std::to_string(day) + "-" + kind + "-" + symbol;
}

// Holds the build time, the language flag and the output list shared by every generator. Each
// generator appends through add, so a day built as of some second never holds an item timed after
// it.
struct Builder {
  MarketService& market;
  Seconds now;
  bool es;
  std::vector<Item>& out;

  void add(Item item) {
    if (item.time <= now) out.push_back(std::move(item));
  }

  // Large daily moves of S&P 500 stocks, reported after the close (or an hour into today's session).
  void stock_moves(const Instrument& in, Day day) {
    const Schedule& sch = market.schedule(in);
    if (!sch.is_trading_day(day)) return;
    DaySchedule ds = sch.day(day);
    std::size_t i = market.index(in);
    double prev = market.engine().close_of(i, sch.previous_trading_day(day));
    // While today's session is still running, the move is reported an hour after the open with a
    // 2.5 % threshold. Once the session is over, the close is reported ten minutes later with a 3
    // % threshold. Before the open, at lies in the future and nothing is made.
    bool running = ds.close > now;
    Seconds at = running ? ds.open + 3600 : ds.close + 600;
    if (at > now) return;
    double price = running ? market.engine().price_at(i, at) : market.engine().close_of(i, day);
    double pct = (price / prev - 1) * 100;
    // A previous close of 100 and a close of 103.2 give +3.2 %, enough for a "move" item.
    if (std::abs(pct) < (running ? 2.5 : 3.0)) return;
    bool up = pct > 0;
    Item item;
    item.id = make_id(day, running ? "early" : "move", in.symbol);
    item.time = at;
    std::uint64_t key = rng::key(item.id);
    std::string name = in.short_name;
    if (es) {
      item.headline =
          running
              ? (up ? "Las acciones de " + name + " suben un " + pct_text(pct) + " en la primera hora"
                    : "Las acciones de " + name + " caen un " + pct_text(pct) + " en la primera hora")
              : (up ? name + " se dispara un " + pct_text(pct) + " y cierra en " +
                          money_text(price, in.currency)
                    : name + " se desploma un " + pct_text(pct) + " hasta " + money_text(price, in.currency));
      item.summary =
          "Movimiento destacado en el sector " + in.sector + ". Datos del mercado simulado de Vexa.";
    } else {
      const char* rise[] = {" shares jump ", " stock climbs ", " rallies "};
      const char* fall[] = {" shares slide ", " stock drops ", " tumbles "};
      // The verb is drawn from the id's hash, so the same item keeps the same wording on every
      // build.
      std::string verb = up ? rise[rng::below(key, 3)] : fall[rng::below(key, 3)];
      item.headline = running
                          ? name + verb + pct_text(pct) + " in early trading"
                          : name + verb + pct_text(pct) + " to close at " + money_text(price, in.currency);
      item.summary = "A notable move in the " + in.sector + " sector. Data from Vexa's simulated market.";
    }
    // Moves above 6 % either way are tier 1.
    item.tier = std::abs(pct) > 6 ? 1 : 2;
    item.source = source_for(item.tier, key);
    item.symbols = {in.symbol};
    item.sectors = {in.sector};
    // +3 % gives 0.5, and ±6 % or more saturates at ±1.
    item.sentiment = std::clamp(pct / 6.0, -1.0, 1.0);
    add(std::move(item));
  }

  // Results reports: the company's release and a newsroom story, with the surprise the price reacted to.
  void earnings(const Instrument& in, Day from, Day to) {
    const Schedule& sch = market.schedule(in);
    for (const auto& e : company::reports(in, from, to)) {
      company::Quarter q = company::quarter(in, e);
      // Reports before the open land 30 minutes after the pre-open of the last trading day on or
      // before the report date, and others 5 minutes after that day's close. The release comes 5
      // minutes before the story.
      Seconds at = e.before_open ? sch.day(sch.on_or_before(e.date)).pre_open + 1800
                                 : sch.day(sch.on_or_before(e.date)).close + 300;
      if (at > now) continue;
      double estimate = company::eps_estimate(market, in, q, now);
      // The surprise is relative to the estimate's size: EPS 1.10 against 1.00 gives +10 %, a
      // story sentiment of 1 and a release sentiment of 0.5. A surprise of exactly 0 counts as a
      // beat.
      double surprise = (q.eps - estimate) / std::abs(estimate) * 100;
      bool beat = surprise >= 0;
      std::string period = "Q" + std::to_string(q.fiscal_quarter) + " " + std::to_string(q.fiscal_year);
      char eps[96];
      std::snprintf(eps, sizeof eps, "%.2f vs %.2f", q.eps, estimate);
      Item story;
      story.id = make_id(e.date, "earnings", in.symbol);
      story.time = at;
      story.headline = es ? in.short_name + (beat ? " supera" : " no alcanza") + " las previsiones del " +
                                period + ": BPA " + eps
                          : in.short_name + (beat ? " beats" : " misses") + " " + period +
                                " estimates: EPS " + eps + " expected";
      story.summary = es ? "Resultados trimestrales del mercado simulado de Vexa."
                         : "Quarterly results in Vexa's simulated market.";
      // Companies above 100e9 in market cap get tier-1 stories.
      story.tier = in.market_cap > 100e9 ? 1 : 2;
      story.source = source_for(story.tier, rng::key(story.id));
      story.symbols = {in.symbol};
      story.sectors = {in.sector};
      story.sentiment = std::clamp(surprise / 10.0, -1.0, 1.0);
      // The release copies the story and overrides id, time, headline, tier, source and sentiment,
      // keeping its summary, symbols and sectors.
      Item release = story;
      release.id = make_id(e.date, "release", in.symbol);
      release.time = at - 300;
      release.headline = es ? in.name + " publica sus resultados del " + period
                            : in.name + " reports " + period + " results";
      release.tier = 3;
      release.source = source_for(3, rng::key(release.id));
      release.sentiment = std::clamp(surprise / 20.0, -0.5, 0.5);
      add(std::move(release));
      add(std::move(story));
    }
  }

  // The close of the US market, led by the best or worst sector.
  void market_close(Day day) {
    const Instrument* spx = market.catalogue().find("^GSPC");
    const Schedule& sch = market.schedule(*spx);
    if (!sch.is_trading_day(day)) return;
    DaySchedule ds = sch.day(day);
    // The wrap-up waits until 15 minutes after the close.
    if (ds.close + 900 > now) return;
    std::size_t i = market.index(*spx);
    double pct =
        (market.engine().close_of(i, day) / market.engine().close_of(i, sch.previous_trading_day(day)) - 1) *
        100;
    Item item;
    item.id = make_id(day, "close", "GSPC");
    item.time = ds.close + 900;
    char buf[160];
    if (es)
      std::snprintf(buf, sizeof buf, "Wall Street cierra %s: el S&P 500 %s un %.2f%%",
                    pct >= 0 ? "al alza" : "a la baja", pct >= 0 ? "gana" : "pierde", std::abs(pct));
    else
      std::snprintf(buf, sizeof buf, "Stocks close %s as the S&P 500 %s %.2f%%",
                    pct >= 0 ? "higher" : "lower", pct >= 0 ? "gains" : "loses", std::abs(pct));
    item.headline = buf;
    item.summary = es ? "Resumen de la sesión en el mercado simulado de Vexa."
                      : "Session wrap-up from Vexa's simulated market.";
    item.tier = 1;
    item.source = source_for(1, rng::key(item.id));
    item.symbols = {"^GSPC", "SPY"};
    // A 1 % day gives 0.5, and ±2 % or more saturates.
    item.sentiment = std::clamp(pct / 2.0, -1.0, 1.0);
    add(std::move(item));
  }

  // Notable daily moves outside equities, reported when their day ends.
  void other_moves(Day day) {
    // Each watched asset has its own threshold, so a quiet asset such as the euro reports smaller
    // moves than the coins. An asset missing from the catalogue is skipped.
    struct Watch {
      const char* symbol;
      double threshold;
      const char* en;
      const char* es_name;
    } watch[] = {{"BTC-USD", 3.0, "Bitcoin", "Bitcoin"},
                 {"ETH-USD", 4.0, "Ether", "Ether"},
                 {"SOL-USD", 5.0, "Solana", "Solana"},
                 {"CL=F", 2.5, "Oil", "El petróleo"},
                 {"GC=F", 1.5, "Gold", "El oro"},
                 {"NG=F", 5.0, "Natural gas", "El gas natural"},
                 {"EURUSD=X", 0.7, "The euro", "El euro"},
                 {"USDJPY=X", 0.8, "The dollar against the yen", "El dólar frente al yen"}};
    for (const auto& w : watch) {
      const Instrument* in = market.catalogue().find(w.symbol);
      if (!in) continue;
      const Schedule& sch = market.schedule(*in);
      if (!sch.is_trading_day(day)) continue;
      DaySchedule ds = sch.day(day);
      // Only finished days are reported; the item itself is stamped 5 minutes after the close, and
      // add holds it back until then.
      if (ds.close > now) continue;
      std::size_t i = market.index(*in);
      double pct =
          (market.engine().close_of(i, day) / market.engine().close_of(i, sch.previous_trading_day(day)) -
           1) *
          100;
      if (std::abs(pct) < w.threshold) continue;
      Item item;
      item.id = make_id(day, "asset", in->symbol);
      item.time = ds.close + 300;
      item.headline =
          es ? std::string(w.es_name) + (pct > 0 ? " sube un " : " cae un ") + pct_text(pct) + " en la sesión"
             : std::string(w.en) + (pct > 0 ? " rises " : " falls ") + pct_text(pct) + " on the day";
      item.summary = es ? "Movimiento destacado en el mercado simulado de Vexa."
                        : "A notable move in Vexa's simulated market.";
      item.tier = 2;
      item.source = source_for(2, rng::key(item.id));
      item.symbols = {in->symbol};
      // Sentiment is ±0.5 at the threshold: a 4.5 % Bitcoin day against its 3.0 gives 0.75.
      item.sentiment = std::clamp(pct / (w.threshold * 2), -1.0, 1.0);
      add(std::move(item));
    }
  }

  // Now and then an analyst changes a view on a large company.
  void analyst(const Instrument& in, Day day) {
    if (is_weekend(day)) return;
    std::uint64_t key = rng::hash(rng::key(in.symbol), 0xa7, static_cast<std::uint64_t>(day));
    // On each weekday a company gets an action with probability 0.004, tripled for market caps
    // above 200e9. The draw comes from a hash of its symbol and the day, so rebuilds agree.
    if (rng::uniform(key) > 0.004 * (in.market_cap > 200e9 ? 3 : 1)) return;
    bool upgrade = rng::below(rng::mix(key), 2) == 0;
    Item item;
    item.id = make_id(day, "analyst", in.symbol);
    // Timed at start_of(day) plus 12 hours plus up to one hour drawn from the same key.
    item.time = start_of(day) + 12 * 3600 + static_cast<Seconds>(rng::below(key, 3600));
    item.headline = es ? (upgrade ? "Un analista eleva la recomendación de "
                                  : "Un analista rebaja la recomendación de ") +
                             in.short_name + (upgrade ? " a Comprar" : " a Mantener")
                       : "Analyst " + std::string(upgrade ? "upgrades " : "downgrades ") + in.short_name +
                             (upgrade ? " to Buy" : " to Hold");
    item.summary = es ? "Cambio de recomendación en el mercado simulado de Vexa."
                      : "A rating change in Vexa's simulated market.";
    item.tier = 2;
    item.source = source_for(2, key);
    item.symbols = {in.symbol};
    item.sectors = {in.sector};
    item.sentiment = upgrade ? 0.45 : -0.4;
    add(std::move(item));
  }
};

}  // namespace

namespace {

// The items of one UTC day (a report of a day's close may fall early the next day), as of `now`.
std::vector<Item> day_items(MarketService& market, Day day, Seconds now, text::Lang lang) {
  std::vector<Item> out;
  Builder b{market, now, lang == text::Lang::es, out};
  // Items are appended unsorted, market-wide ones first; items sorts them by time.
  b.market_close(day);
  b.other_moves(day);
  for (const Instrument* in : market.members(Board::sp500)) {
    b.stock_moves(*in, day);
    b.analyst(*in, day);
    b.earnings(*in, day, day);
  }
  return out;
}

}  // namespace

std::vector<Item> items(MarketService& market, Seconds from, Seconds now, text::Lang lang) {
  std::string language = lang == text::Lang::es ? "es" : "en";
  std::vector<Item> out;
  Day last = day_of(now);
  // Starts a day before from's day, because a day's close reports can fall early on the next UTC
  // day.
  for (Day d = day_of(from) - 1; d <= last; ++d) {
    // A day two days gone has published everything it will: its items are kept; recent days are worked out
    // once a minute, as of the minute's start.
    std::shared_ptr<const std::vector<Item>> part;
    // The cache key includes the language, so English and Spanish lists are kept apart. A closed
    // day is built once as of start_of(d + 2), which yields the same list as any later build.
    if (start_of(d + 2) <= now)
      part = market.remember<std::vector<Item>>("news:" + language + ":" + std::to_string(d),
                                                [&] { return day_items(market, d, start_of(d + 2), lang); });
    else
      part = market.per_minute<std::vector<Item>>(
          "news:" + language + ":" + std::to_string(d), now,
          [&](Seconds minute) { return day_items(market, d, minute, lang); });
    for (const Item& item : *part)
      if (item.time >= from && item.time <= now) out.push_back(item);
  }
  // Newest first; the stable sort keeps build order among items with the same time.
  std::stable_sort(out.begin(), out.end(), [](const Item& a, const Item& c) { return a.time > c.time; });
  return out;
}

std::optional<Item> find(MarketService& market, const std::string& id, Seconds now, text::Lang lang) {
  // Only the last 14 days are searched, so an older id yields nullopt.
  for (const Item& item : items(market, now - 14 * seconds_per_day, now, lang))
    if (item.id == id) return item;
  return std::nullopt;
}

std::vector<Item> feed(MarketService& market, const FeedFilter& f, Seconds now, text::Lang lang) {
  std::vector<Item> all =
      items(market, now - static_cast<Seconds>(std::clamp(f.since_hours, 1, 24 * 14)) * 3600, now, lang);
  std::vector<Item> out;
  for (auto& item : all) {
    // Symbol and sector filters keep an item that shares at least one entry. Items without
    // sectors, such as the close and non-equity moves, fail any sector filter.
    if (!f.symbols.empty() &&
        std::none_of(item.symbols.begin(), item.symbols.end(), [&](const std::string& s) {
          return std::find(f.symbols.begin(), f.symbols.end(), s) != f.symbols.end();
        }))
      continue;
    // Sentiment bounds are inclusive.
    if (f.sentiment_min && item.sentiment < *f.sentiment_min) continue;
    if (f.sentiment_max && item.sentiment > *f.sentiment_max) continue;
    if (!f.tiers.empty() && std::find(f.tiers.begin(), f.tiers.end(), item.tier) == f.tiers.end()) continue;
    if (!f.sectors.empty() &&
        std::none_of(item.sectors.begin(), item.sectors.end(), [&](const std::string& s) {
          return std::find(f.sectors.begin(), f.sectors.end(), s) != f.sectors.end();
        }))
      continue;
    out.push_back(std::move(item));
    // all is newest first, so the limit keeps the newest matches.
    if (out.size() >= f.limit) break;
  }
  return out;
}

Json to_json(const Item& item, const std::string& base_url) {
  // The band thresholds are ±0.3 and the per-ticker ones ±0.15, so 0.2 is a neutral band with
  // positive insights.
  std::string band = item.sentiment > 0.3 ? "bullish" : item.sentiment < -0.3 ? "bearish" : "neutral";
  std::string insight = item.sentiment > 0.15 ? "positive" : item.sentiment < -0.15 ? "negative" : "neutral";
  Json insights = Json::array();
  // Every symbol of an item gets the same insight.
  for (const auto& s : item.symbols) insights.push_back({{"ticker", s}, {"sentiment", insight}});
  return Json{{"id", item.id},
              {"headline", item.headline},
              {"summary", item.summary},
              {"source", item.source},
              {"source_tier", item.tier},
              {"created_at", format::iso(item.time)},
              {"url", base_url + "/news/article/" + item.id},
              {"symbols", item.symbols},
              {"sectors", item.sectors},
              {"sentiment_score", format::fixed(item.sentiment, 3)},
              {"sentiment_band", band},
              {"insights", insights},
              {"simulated", true}};
}

Json latest(MarketService& market, Seconds now, text::Lang lang, std::size_t limit) {
  Json out = Json::array();
  for (const Item& item : items(market, now - 3 * seconds_per_day, now, lang)) {
    if (out.size() >= limit) break;
    // An empty base_url leaves the link relative, "/news/article/<id>".
    out.push_back(to_json(item, ""));
  }
  return out;
}

Json timeline(MarketService& market, const std::vector<std::string>& symbols, int days, Seconds now) {
  // days is clamped to 1..14. The feed reaches back days × 24 hours from now, which covers each
  // listed day from its start; the huge limit keeps nothing from being dropped.
  days = std::clamp(days, 1, 14);
  Day today = day_of(now);
  FeedFilter f;
  f.symbols = symbols;
  f.limit = 100000;
  f.since_hours = days * 24;
  // English items are read because sentiment and times do not depend on the language in the
  // builder.
  auto all = feed(market, f, now, text::Lang::en);
  Json out = Json::array();
  for (Day d = today - days + 1; d <= today; ++d) {
    int count = 0;
    double sum = 0;
    for (const Item& i : all)
      if (day_of(i.time) == d) {
        ++count;
        sum += i.sentiment;
      }
    out.push_back({{"date", format::date(d)},
                   {"count", count},
                   {"avgSentiment", format::fixed(count ? sum / count : 0, 3)}});
  }
  return Json{{"timeline", out}, {"days", days}};
}

}  // namespace vexa::server::market::news
