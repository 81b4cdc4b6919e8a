#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "assistant/briefs/brief_store.hpp"
#include "assistant/briefs/zone_clock.hpp"
#include "market/sim/service.hpp"
#include "text/text.hpp"

namespace vexa::server::assistant::briefs {

inline constexpr const char* brief_types[] = {"morning", "premarket", "postclose", "weekly"};
bool known_brief_type(std::string_view type);

// The symbols of the user's watchlists, which a brief is written about.
class WatchlistSymbols {
 public:
  virtual ~WatchlistSymbols() = default;
  virtual std::vector<std::string> symbols(const std::string& user_id) = 0;
};

// A brief that is due: its kind and the local day it is for.
struct DueBrief {
  std::string type;
  std::string local_date;        // "2026-12-15" in the zone the kind is scheduled in
  std::int64_t local_day_start;  // that day's midnight as a UTC instant, milliseconds
};

// Which of the configured kinds are due at `now_ms`: the morning brief at the user's time in the user's
// zone, every day; the pre-market brief at 08:30 and the post-close debrief at 16:30 New York time on
// weekdays; the weekly review on Fridays at 18:00 New York time. A kind is due from its time until the end
// of that local day; `last_generated` (per kind) already inside that day means it was written.
std::vector<DueBrief> due_briefs(const BriefConfig& config, std::int64_t now_ms, const ZoneRules& user_zone,
                                 const ZoneRules& new_york);

// Briefing settings, writing briefs on request and on schedule, from the simulated market in this process.
class Briefs {
 public:
  Briefs(BriefStore& store, WatchlistSymbols& watchlists, market::MarketService& market)
      : store_(store), watchlists_(watchlists), market_(market) {}

  BriefStore& store() { return store_; }
  BriefConfig config_for(const std::string& user_id);

  enum class Refusal { empty_watchlist };
  std::variant<Brief, Refusal> generate(const std::string& user_id, const std::string& type, text::Lang lang,
                                        std::optional<std::string> local_date = std::nullopt);
  // Writes every brief that is due now (the minute scheduler's chore).
  void run_schedule();

 private:
  BriefStore& store_;
  WatchlistSymbols& watchlists_;
  market::MarketService& market_;
};

}  // namespace vexa::server::assistant::briefs
