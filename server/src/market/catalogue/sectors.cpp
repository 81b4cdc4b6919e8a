/*
 * Maps GICS sector names to the spellings the market views use. A name not listed, including an
 * empty one, is returned unchanged.
 */
#include "market/catalogue/sectors.hpp"

namespace vexa::server::market {

std::string performance_sector(std::string_view gics) {
  if (gics == "Financials") return "Financial";
  if (gics == "Health Care") return "Healthcare";
  if (gics == "Consumer Discretionary") return "Consumer Cyclical";
  if (gics == "Consumer Staples") return "Consumer Defensive";
  if (gics == "Industrials") return "Industrial";
  if (gics == "Communication Services") return "Telecom";
  return std::string(gics);
}

std::string movers_sector(std::string_view gics) {
  if (gics == "Health Care") return "Healthcare";
  return std::string(gics);
}

}  // namespace vexa::server::market
