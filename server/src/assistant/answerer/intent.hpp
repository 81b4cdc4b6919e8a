#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a question asks about, read from its words in English or Spanish: the topics, the instruments named
// (tickers, "$TSLA", company and asset names) and a time range. No I/O: the catalogue is asked through
// `SymbolLookup`.
namespace vexa::server::assistant {

enum class Topic {
  price,
  move,  // why something moved
  compare,
  chart,
  fundamentals,
  earnings,
  ratings,
  technicals,
  news,
  movers,
  sectors,
  overview,
  macro,
  fed,
  crypto_market,
  options,
  insiders,
  politicians,
  filings,
  screen,
  alert,
  remember,
  portfolio,
  watchlist,
};

std::string_view topic_name(Topic topic);

// The canonical symbol of a ticker or name the catalogue knows; nothing otherwise.
using SymbolLookup = std::function<std::optional<std::string>(std::string_view text)>;

struct Understanding {
  std::vector<Topic> topics;         // in order of importance; empty when nothing was recognised
  std::vector<std::string> symbols;  // canonical, without repeats, in the order named
  std::vector<std::string> unknown;  // ticker-like words the catalogue does not hold ("RIVN")
  std::optional<std::string> range;  // "1M", "3M", "6M", "YTD", "1Y", "5Y"
  std::optional<std::string> sector;
  bool crypto = false;  // the question is about crypto assets in general
  // The price an alert request names ("alert me if AAPL hits 200"): the first plain number of the question.
  std::optional<double> level;
};

// `force_agent` is the client's routing hint ("sec", "comparison", "technical_analysis", ...); context symbols
// come from the question's context line and count when the question names none.
Understanding understand(std::string_view question, const std::vector<std::string>& context_symbols,
                         const std::optional<std::string>& force_agent, const SymbolLookup& lookup);

bool has_topic(const Understanding& u, Topic topic);

}  // namespace vexa::server::assistant
