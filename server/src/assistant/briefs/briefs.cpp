/*
 * Works out which scheduled briefs are due and writes them. run_schedule walks the users with
 * stored settings and asks due_briefs which kinds have passed their time in the user's zone or in
 * New York's. It skips any kind whose last_generated already falls inside that local day and calls
 * generate for the rest. generate quotes the watchlist, composes the content and adds it to the
 * store.
 */
#include "assistant/briefs/briefs.hpp"

#include <algorithm>

#include "assistant/briefs/composer.hpp"
#include "log/log.hpp"
#include "market/time/civil_time.hpp"
#include "util/crypto.hpp"

namespace vexa::server::assistant::briefs {

bool known_brief_type(std::string_view type) {
  return std::any_of(std::begin(brief_types), std::end(brief_types),
                     [&](const char* t) { return type == t; });
}

std::vector<DueBrief> due_briefs(const BriefConfig& config, std::int64_t now_ms, const ZoneRules& user_zone,
                                 const ZoneRules& new_york) {
  // Floor division to whole seconds, so instants before the epoch round down: -1 ms gives (-1 -
  // 999) / 1000 = -1 s, not 0.
  const std::int64_t now = now_ms >= 0 ? now_ms / 1000 : (now_ms - 999) / 1000;
  struct Local {
    market::Day day;
    int minute;
    std::int64_t day_start_ms;
  };
  auto local = [&](const ZoneRules& zone) {
    int offset = zone.offset_at(now);
    std::int64_t wall = now + offset;
    market::Day day = market::day_of(wall);
    int minute = static_cast<int>((wall - market::start_of(day)) / 60);
    // The UTC instant of local midnight: first guess it with the offset in force now, then use the
    // offset in force at that guess. For New York at UTC-5, the wall midnight D minus -18000 is D
    // + 18000 (05:00 UTC), where the offset is still -18000, so the day starts at D + 18000
    // seconds.
    std::int64_t start = market::start_of(day) - zone.offset_at(market::start_of(day) - offset);
    return Local{day, minute, start * 1000};
  };
  std::vector<DueBrief> due;
  auto has = [&](const char* type) {
    return std::find(config.types.begin(), config.types.end(), type) != config.types.end();
  };
  if (has("morning")) {
    // parse_hhmm's result is compared with minutes after local midnight; a time it cannot parse
    // leaves the morning brief never due.
    if (auto at = market::parse_hhmm(config.time)) {
      Local l = local(user_zone);
      if (l.minute >= *at) due.push_back({"morning", market::format_date(l.day), l.day_start_ms});
    }
  }
  Local ny = local(new_york);
  // The weekday test, and the Friday test below, use the New York date, not the user's.
  bool weekday = !market::is_weekend(ny.day);
  // 08:30 is minute 510; like every kind here it stays due until that local day ends.
  if (has("premarket") && weekday && ny.minute >= 8 * 60 + 30)
    due.push_back({"premarket", market::format_date(ny.day), ny.day_start_ms});
  if (has("postclose") && weekday && ny.minute >= 16 * 60 + 30)
    due.push_back({"postclose", market::format_date(ny.day), ny.day_start_ms});
  // ISO weekday 5 is Friday; 18:00 is minute 1080.
  if (has("weekly") && market::iso_weekday(ny.day) == 5 && ny.minute >= 18 * 60)
    due.push_back({"weekly", market::format_date(ny.day), ny.day_start_ms});
  return due;
}

BriefConfig Briefs::config_for(const std::string& user_id) {
  return store_.config(user_id).value_or(BriefConfig{});
}

std::variant<Brief, Briefs::Refusal> Briefs::generate(const std::string& user_id, const std::string& type,
                                                      text::Lang lang,
                                                      std::optional<std::string> local_date) {
  auto symbols = watchlists_.symbols(user_id);
  if (symbols.empty()) return Refusal::empty_watchlist;
  // Only the first 50 watchlist symbols are briefed.
  if (symbols.size() > 50) symbols.resize(50);
  Brief brief;
  brief.id = util::random_token(12);
  brief.type = type;
  brief.generated_at = market_.now_ms();
  // Without a local date, the heading uses the market clock's day.
  std::string day = local_date.value_or(market::format_date(market::day_of(market_.now())));
  brief.content = compose_brief(type, lang, day, gather_quotes(market_, symbols), us_session(market_));
  brief.local_date = std::move(local_date);
  // Scheduled briefs are unique per kind and day (a lost race stores nothing); one asked for is always
  // stored.
  store_.add(user_id, brief, 60);
  return brief;
}

void Briefs::run_schedule() {
  // Without New York, no user gets any brief on this tick, morning ones included.
  auto new_york = find_zone("America/New_York");
  if (!new_york) {
    log::write("briefs: the America/New_York zone is missing from the system's zone database");
    return;
  }
  const std::int64_t now = market_.now_ms();
  for (const auto& [user_id, config] : store_.scheduled_users()) {
    auto zone = find_zone(config.timezone.value_or("UTC"));
    // An unset or unknown user zone falls back to UTC, which find_zone builds without reading a
    // file.
    if (!zone) zone = find_zone("UTC");
    for (const auto& due : due_briefs(config, now, *zone, *new_york)) {
      auto last = store_.last_generated(user_id, due.type);
      // A brief stored at or after this local day's midnight means this kind was already written
      // today.
      if (last && *last >= due.local_day_start) continue;
      // A user without a watchlist has nothing to brief; the next tick looks again.
      generate(user_id, due.type, text::from_locale(config.locale), due.local_date);
    }
  }
}

}  // namespace vexa::server::assistant::briefs
