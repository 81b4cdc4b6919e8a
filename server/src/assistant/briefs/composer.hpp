#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/sim/service.hpp"
#include "text/text.hpp"

namespace vexa::server::assistant::briefs {

// One watchlist entry as the brief reports it.
struct WatchQuote {
  std::string symbol;
  std::string name;
  std::string currency;
  double price = 0;
  double previous_close = 0;
  double change_percent = 0;
  bool found = false;  // false: the market does not know the symbol
};

// The written brief from figures already gathered: `title`, `summary`, `bullets`, `whatToWatch` and the same
// as markdown in `body`. `us_session` is "REGULAR", "PRE", "POST" or "CLOSED".
nlohmann::json compose_brief(std::string_view type, text::Lang lang, std::string_view local_date,
                             const std::vector<WatchQuote>& quotes, std::string_view us_session);

// Quotes of the symbols at the market's current time, in the same figures the quote endpoints give.
std::vector<WatchQuote> gather_quotes(market::MarketService& market, const std::vector<std::string>& symbols);
std::string us_session(market::MarketService& market);

}  // namespace vexa::server::assistant::briefs
