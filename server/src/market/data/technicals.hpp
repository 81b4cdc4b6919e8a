#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "market/sim/engine.hpp"
#include "market/sim/service.hpp"
#include "text/text.hpp"

// Indicators computed from the daily bars the chart endpoints serve.
namespace vexa::server::market::technicals {

using Json = nlohmann::json;

// Relative strength index (Wilder's smoothing) of the closes; none with fewer than period + 1 closes.
std::optional<double> rsi(const std::vector<double>& closes, std::size_t period = 14);
std::optional<double> sma(const std::vector<double>& closes, std::size_t period);
// Exponential moving average series, seeded with the simple average of the first `period` values.
std::vector<double> ema_series(const std::vector<double>& values, std::size_t period);

struct Macd {
  double value = 0;
  double signal = 0;
  double histogram = 0;
};
std::optional<Macd> macd(const std::vector<double>& closes, std::size_t fast = 12, std::size_t slow = 26,
                         std::size_t signal = 9);

struct Bands {
  double upper = 0;
  double middle = 0;
  double lower = 0;
};
std::optional<Bands> bollinger(const std::vector<double>& closes, std::size_t period = 20, double width = 2);

// {symbol, price, rsi {value, interpretation}, sma {sma20, sma50, sma200}, macd {value, signal, histogram,
// interpretation}, bbands {upper, middle, lower, position}, asOf}
Json summary(MarketService& market, const Instrument& in, Seconds now);

// {bias, biasReason, currentPrice, structureBreaks, swingHighs, swingLows, fairValueGaps, previousLevels}
Json structure(MarketService& market, const Instrument& in, Seconds now, text::Lang lang);

}  // namespace vexa::server::market::technicals
