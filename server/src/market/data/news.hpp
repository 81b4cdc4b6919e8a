#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "market/sim/service.hpp"
#include "text/text.hpp"

// News of the simulated market. Every item reports something the market did: a large move, an earnings
// report, the day's close, a notable move in crypto, commodities or currencies, an analyst action. Its
// sentiment follows the move, so news, quotes and heatmaps tell the same story.
namespace vexa::server::market::news {

using Json = nlohmann::json;

struct Item {
  std::string id;
  Seconds time = 0;
  std::string headline;
  std::string summary;
  std::string source;
  int tier = 2;
  std::vector<std::string> symbols;
  std::vector<std::string> sectors;  // GICS names
  double sentiment = 0;              // -1 .. 1
};

// Items published in [from, now], newest first.
std::vector<Item> items(MarketService& market, Seconds from, Seconds now, text::Lang lang);
// The item with this id, if it has been published by `now`.
std::optional<Item> find(MarketService& market, const std::string& id, Seconds now, text::Lang lang);

struct FeedFilter {
  std::vector<std::string> symbols;  // canonical symbols
  std::optional<double> sentiment_min;
  std::optional<double> sentiment_max;
  std::vector<int> tiers;
  std::vector<std::string> sectors;
  std::size_t limit = 50;
  int since_hours = 72;
};

std::vector<Item> feed(MarketService& market, const FeedFilter& filter, Seconds now, text::Lang lang);

// The record the views read. `base_url` makes the article link ("http://127.0.0.1:3001").
Json to_json(const Item& item, const std::string& base_url);
// The latest items of the whole market, for the dashboard (links relative to the API).
Json latest(MarketService& market, Seconds now, text::Lang lang, std::size_t limit);
// {timeline: [{date, count, avgSentiment}]} for the last `days` UTC days.
Json timeline(MarketService& market, const std::vector<std::string>& symbols, int days, Seconds now);

}  // namespace vexa::server::market::news
