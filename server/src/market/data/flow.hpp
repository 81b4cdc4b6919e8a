#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "market/sim/service.hpp"

// Institutional flow of the simulated market: options alerts, the market tide, off-exchange prints,
// open-interest changes, short volume, insider and politician trades. Flows lean the way prices moved.
namespace vexa::server::market::flow {

using Json = nlohmann::json;

// Feed envelopes {available, data, asOf}.
Json market_flow(MarketService& market, std::size_t limit, Seconds now);
Json market_tide(MarketService& market, Seconds now);
Json dark_pool(MarketService& market, std::size_t limit, Seconds now);
Json oi_change(MarketService& market, std::size_t limit, Seconds now);

// {symbol, windowDays, asOf, series, summary}
Json short_volume(MarketService& market, const Instrument& in, int days, Seconds now);
// {symbol, windowDays, asOf, summary, clusters, topTransactions}
Json insider_activity(MarketService& market, const Instrument& in, int days, Seconds now);
// One person's trades across companies; several people of that name ask for a choice by CIK.
Json insider_history(MarketService& market, const std::string& name, int days, const std::string& cik,
                     Seconds now);

// Disclosed trades of members of Congress (fictional people), newest disclosure first; only `in`'s when
// given.
Json politician_trades(MarketService& market, const Instrument* in, std::size_t limit, Seconds now);

// {symbol, flow, optionsVolume, darkpool, gex, maxPain}, each {available, data, reason}.
Json ticker_bundle(MarketService& market, const Instrument& in, std::size_t limit, Seconds now);

}  // namespace vexa::server::market::flow
