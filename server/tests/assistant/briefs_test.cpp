/*
 * Tests the brief scheduler and composer: find_zone reads offsets from the system zone database
 * and refuses malformed names, and due_briefs decides which configured brief types are due at an
 * instant, given a user's zone and New York. gather_quotes and compose_brief turn the simulated
 * market's quotes into a titled brief in English or Spanish.
 */
#include "assistant/briefs/briefs.hpp"

#include <gtest/gtest.h>

#include "assistant/briefs/composer.hpp"
#include "assistant/briefs/zone_clock.hpp"
#include "market/data/quotes.hpp"
#include "market/time/civil_time.hpp"
#include "util/checked.hpp"

namespace vexa::server::assistant::briefs {
namespace {

// Parses a calendar instant to seconds and returns milliseconds, the unit due_briefs takes;
// offset_at takes seconds, so callers divide by 1000.
std::int64_t at(const char* instant) { return *util::parse_calendar(instant) * 1000; }

TEST(ZoneRules, ReadsOffsetsFromTheSystemZoneDatabase) {
  auto madrid = find_zone("Europe/Madrid");
  ASSERT_TRUE(madrid);
  EXPECT_EQ(madrid->offset_at(at("2026-01-15T12:00:00Z") / 1000), 3600);
  EXPECT_EQ(madrid->offset_at(at("2026-07-15T12:00:00Z") / 1000), 7200);
  auto kolkata = find_zone("Asia/Kolkata");
  ASSERT_TRUE(kolkata);
  // Kolkata is 5 h 30 min ahead: 19800 s.
  EXPECT_EQ(kolkata->offset_at(at("2026-07-15T12:00:00Z") / 1000), 19800);
  ASSERT_TRUE(find_zone("UTC"));
  // Unknown names, names with path parts, an empty name and one ending in a newline are each
  // refused.
  for (const char* bad : {"Nowhere/City", "../../etc/passwd", "/etc/localtime", "", "Europe/Madrid\n"})
    EXPECT_FALSE(find_zone(bad)) << bad;
}

TEST(DueBriefs, FollowTheirZonesAndDays) {
  auto madrid = find_zone("Europe/Madrid");
  auto tokyo = find_zone("Asia/Tokyo");
  auto ny = find_zone("America/New_York");
  ASSERT_TRUE(madrid && tokyo && ny);
  struct Case {
    const char* what;
    std::vector<std::string> types;
    std::string time;
    const ZoneRules* zone;
    const char* now;
    std::vector<std::pair<std::string, std::string>> due;  // type, local date
  };
  // Worked times: 06:00Z in December is 07:00 in Madrid (+1), 05:00Z in July is 07:00 (+2), 22:00Z
  // on the 14th is 07:00 on the 15th in Tokyo (+9); pre-market follows 08:30 New York (13:30Z in
  // winter, 12:30Z in summer) whatever the configured time; at 23:00Z on Friday the 18th Madrid is
  // already past midnight, yet postclose and weekly carry the 18th, New York's date.
  const std::vector<Case> cases = {
      {"a minute early in Madrid", {"morning"}, "07:00", madrid.get(), "2026-12-15T05:59:00Z", {}},
      {"on time in Madrid",
       {"morning"},
       "07:00",
       madrid.get(),
       "2026-12-15T06:00:00Z",
       {{"morning", "2026-12-15"}}},
      {"Madrid summer time",
       {"morning"},
       "07:00",
       madrid.get(),
       "2026-07-15T05:00:00Z",
       {{"morning", "2026-07-15"}}},
      {"Tokyo is a day ahead",
       {"morning"},
       "07:00",
       tokyo.get(),
       "2026-12-14T22:00:00Z",
       {{"morning", "2026-12-15"}}},
      {"late evening still that day",
       {"morning"},
       "07:00",
       madrid.get(),
       "2026-12-15T22:30:00Z",
       {{"morning", "2026-12-15"}}},
      {"pre-market at 08:30 New York",
       {"premarket"},
       "07:00",
       madrid.get(),
       "2026-12-15T13:30:00Z",
       {{"premarket", "2026-12-15"}}},
      {"pre-market a minute early", {"premarket"}, "07:00", madrid.get(), "2026-12-15T13:29:00Z", {}},
      {"pre-market in New York summer time",
       {"premarket"},
       "07:00",
       madrid.get(),
       "2026-07-15T12:30:00Z",
       {{"premarket", "2026-07-15"}}},
      {"no pre-market on Saturday",
       {"premarket", "postclose"},
       "07:00",
       madrid.get(),
       "2026-12-19T22:00:00Z",
       {}},
      {"Friday evening",
       {"postclose", "weekly"},
       "07:00",
       madrid.get(),
       "2026-12-18T23:00:00Z",
       {{"postclose", "2026-12-18"}, {"weekly", "2026-12-18"}}},
      {"weekly only on Friday", {"weekly"}, "07:00", madrid.get(), "2026-12-17T23:30:00Z", {}},
      {"nothing switched on", {}, "07:00", madrid.get(), "2026-12-15T12:00:00Z", {}},
  };
  for (const auto& c : cases) {
    BriefConfig config;
    config.types = c.types;
    config.time = c.time;
    // The user's zone and New York are passed separately; in these cases the morning brief follows
    // the first, and pre-market, post-close and weekly follow the second.
    auto due = due_briefs(config, at(c.now), *c.zone, *ny);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& d : due) got.emplace_back(d.type, d.local_date);
    EXPECT_EQ(got, c.due) << c.what;
  }
  // The day's start is the local midnight: a brief written then or later counts for that day.
  BriefConfig config;
  config.types = {"morning"};
  auto due = due_briefs(config, at("2026-12-15T06:00:00Z"), *madrid, *ny);
  ASSERT_EQ(due.size(), 1u);
  // Madrid midnight starting the 15th is 23:00Z on the 14th.
  EXPECT_EQ(due[0].local_day_start, at("2026-12-14T23:00:00Z"));
}

TEST(BriefComposer, ReportsTheMarketsOwnFigures) {
  auto market =
      market::MarketService::create(market::parse_clock("fixed:2026-12-15T15:00:00Z").value()).value();
  // Symbols keep their order and are upper-cased ("msft" becomes MSFT); an unknown one stays as an
  // entry with found false.
  auto quotes = gather_quotes(*market, {"AAPL", "msft", "NOPE"});
  ASSERT_EQ(quotes.size(), 3u);
  EXPECT_FALSE(quotes[2].found);
  const auto* aapl = market->resolve("AAPL");
  auto record = market::quotes::stock(*market, *aapl, "AAPL", market->now());
  // The gathered price is the same number the market's own quote record gives.
  EXPECT_DOUBLE_EQ(quotes[0].price, record["price"].get<double>());
  EXPECT_EQ(quotes[1].symbol, "MSFT");

  // Two bullets for the two found quotes; the body prints the price with two decimals, and the
  // missing symbol is named last under whatToWatch.
  auto en = compose_brief("morning", text::Lang::en, "2026-12-15", quotes, us_session(*market));
  EXPECT_EQ(en["title"], "Morning Brief — 2026-12-15");
  ASSERT_EQ(en["bullets"].size(), 2u);
  char price[32];
  std::snprintf(price, sizeof price, "%.2f", record["price"].get<double>());
  bool cites_aapl = false;
  for (const auto& b : en["bullets"])
    cites_aapl = cites_aapl || b.get<std::string>().find(std::string("AAPL (")) == 0;
  EXPECT_TRUE(cites_aapl);
  EXPECT_NE(en["body"].get<std::string>().find(price), std::string::npos);
  EXPECT_NE(en["summary"].get<std::string>().find("2 assets"), std::string::npos);
  EXPECT_EQ(en["whatToWatch"].back(), "No market data for: NOPE");
  // "open" appears in the summary exactly when the US session is REGULAR.
  EXPECT_EQ(en["summary"].get<std::string>().find("open") != std::string::npos,
            us_session(*market) == "REGULAR");

  auto es = compose_brief("weekly", text::Lang::es, "2026-12-18", quotes, "CLOSED");
  EXPECT_EQ(es["title"], "Repaso semanal — 2026-12-18");
  EXPECT_NE(es["summary"].get<std::string>().find("cerrado"), std::string::npos);
}

}  // namespace
}  // namespace vexa::server::assistant::briefs
