#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "market/sim/service.hpp"
#include "util/result.hpp"

// Bar requests of the chart endpoints: resolutions, windows and the bar records.
namespace vexa::server::market::bars {

using Json = nlohmann::json;

inline constexpr int daily = 86'400;
inline constexpr int weekly = 7 * 86'400;
// Answers are kept to a size a chart can use.
inline constexpr std::size_t max_bars = 20'000;

// "1Min", "5Min", "15Min", "30Min", "1Hour", "4Hour", "1Day", "1Week" and the interval words "minute",
// "hourly", "daily", "weekly" (any case). Seconds per bar.
std::optional<int> parse_resolution(std::string_view text);

struct Window {
  Seconds from = 0;
  Seconds to = 0;  // exclusive
};

// A stock chart range ("1D", "1W", "1M", "3M", "6M", "YTD", "1Y", "5Y"), ending now. "1D" is the latest
// session with its pre- and after-hours, "1W" the latest five sessions.
util::Result<Window> range_window(MarketService& market, const Instrument& in, std::string_view range,
                                  Seconds now);
// A window of whole UTC days between two dates (or instants), both included.
util::Result<Window> date_window(std::string_view start, std::string_view end, Seconds now);

// Bars of `resolution` seconds in the window. When an intraday window holds no trading (a weekend), the
// latest session before its end is answered instead.
util::Result<std::vector<Bar>> fetch(MarketService& market, const Instrument& in, int resolution,
                                     Window window, Seconds now);

Json bar(const Bar& b, bool with_date);
Json list(const std::vector<Bar>& bars, bool with_date);

}  // namespace vexa::server::market::bars
