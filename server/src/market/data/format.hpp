#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "market/time/civil_time.hpp"

// Number and time forms shared by every market answer. Prices go through one rounding rule, so that a quote
// and the bar it came from always print the same value.
namespace vexa::server::market::format {

using Json = nlohmann::json;

// Two decimals from 1000, five from 1, six significant digits below.
double price(double value);
double fixed(double value, int decimals);
double percent(double value);  // four decimals
double whole(double value);
inline std::string iso(Seconds t) { return format_instant(t); }
inline std::string iso_ms(Millis t) { return format_instant_ms(t); }
inline std::string date(Day d) { return format_date(d); }

}  // namespace vexa::server::market::format
