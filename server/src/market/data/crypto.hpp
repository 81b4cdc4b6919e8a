#pragma once

#include <nlohmann/json.hpp>

#include "market/sim/service.hpp"

// Crypto details: order book and trades around the live price, market data from the catalogue's supplies and
// the simulated history, the market summary and its fear-and-greed gauge.
namespace vexa::server::market::crypto {

using Json = nlohmann::json;

Json order_book(MarketService& market, const Instrument& in, std::size_t depth, Seconds now);
// The most recent trades, newest first; the first one is at the live price.
Json trades(MarketService& market, const Instrument& in, std::size_t limit, Seconds now);
Json market_data(MarketService& market, const Instrument& in, Seconds now);
Json market_summary(MarketService& market, Seconds now);
// GET /dashboard/crypto-sentiment
Json sentiment(MarketService& market, Seconds now);

// 0-100 from Bitcoin's momentum and volatility; with its label.
std::pair<int, std::string> fear_greed(MarketService& market, Seconds now);

}  // namespace vexa::server::market::crypto
