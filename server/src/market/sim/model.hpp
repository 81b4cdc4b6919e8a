#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "market/catalogue/catalogue.hpp"
#include "market/catalogue/schedule.hpp"

namespace vexa::server::market {

// A common driver of many series: a market, a sector, crypto, the dollar, interest rates. Its shock on a
// calendar day is sigma x (sum of parents' standard normals x correlation + own normal x the rest), scaled by
// a slowly wandering volatility level and, on weekends, by `weekend_weight`.
struct Factor {
  std::string name;
  std::uint64_t seed = 0;
  double sigma = 0;  // daily, in the units of the series it drives
  std::vector<std::pair<std::size_t, double>> parents;  // factor index, correlation
  double weekend_weight = 0.3;
  double vol_of_vol = 0.25;
};

struct Loading {
  std::size_t factor = 0;
  double weight = 0;
};

// A series computed from its own random draws: each trading day moves it from the previous close to a new
// close, part of it as a gap at the open; inside the day a bridge joins open and close minute by minute.
struct BaseModel {
  enum class Space { log, linear };  // log: the value is the log of the price; linear: the value is the price
  Space space = Space::log;
  bool mean_reverting = false;
  double anchor = 0;  // walk: the value on the reference date; mean-reverting: the long-run level
  double kappa = 0;   // mean reversion per calendar day
  double drift = 0;   // per calendar day
  std::vector<Loading> loadings;
  double idio = 0;              // own daily sigma
  double daily_sigma = 0;       // the total, for sizing the intraday noise
  double gap_share = 0;         // share of a day's move realised at the open, after a pause
  bool extended_hours = false;  // trades in the exchange's pre- and after-hours sessions
  bool earnings = false;        // reacts to quarterly reports
  bool news_days = false;       // occasional company news with a big move and volume
  double weekend_weight = 0.3;  // own shocks on non-trading calendar days
};

// A series made of others: value = constant + sum of coefficient x base value, sampled while its own market
// trades. Trackers, bond funds, forex crosses, the dollar index and wrapped tokens are such series.
struct DerivedModel {
  double constant = 0;
  std::vector<std::pair<std::size_t, double>> terms;  // series index, coefficient
};

struct SeriesModel {
  std::string id;  // the instrument's symbol, or "#name" for hidden series
  std::uint64_t seed = 0;
  const Exchange* exchange = nullptr;
  bool derived = false;
  BaseModel base;
  DerivedModel combo;
  double avg_volume = 0;  // per day, in units traded
};

// Every series of the simulated market: one per catalogue instrument, in catalogue order, followed by hidden
// series (currencies, peg noise) that instruments are made of.
struct MarketModel {
  std::vector<Factor> factors;
  std::vector<SeriesModel> series;
  Day origin = 0;     // first day of every history
  Day reference = 0;  // the day the catalogue prices refer to
};

MarketModel build_model(const Catalogue& catalogue);

// Where the catalogue's prices refer to, and where every history starts.
Day reference_day();
Day origin_day();

}  // namespace vexa::server::market
