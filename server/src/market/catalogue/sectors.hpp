#pragma once

#include <string>
#include <string_view>

namespace vexa::server::market {

// The catalogue files sectors by their GICS names ("Health Care", "Consumer Discretionary"); the market views
// group performance under shorter industry names ("Healthcare", "Consumer Cyclical").
std::string performance_sector(std::string_view gics);
// Movers rows keep the GICS name, but spelled "Healthcare" so that one word finds it.
std::string movers_sector(std::string_view gics);

}  // namespace vexa::server::market
