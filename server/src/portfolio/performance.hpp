#pragma once

#include <optional>
#include <vector>

#include "market/time/civil_time.hpp"
#include "portfolio/decimal.hpp"

// The portfolio's value per calendar day, worked out from what is held now and the recorded trades, with
// the period's time-weighted and money-weighted returns. Pure arithmetic: the caller brings the prices.
namespace vexa::server::portfolio {

struct Trade {
  market::Day day = 0;
  Decimal quantity;  // bought (+) or sold (-)
  Decimal price;     // per unit; 0 when the user gave none (the day's close stands in)
  Decimal fees;
};

// One holding's story: the quantity held now, the day it was added, its trades by day.
struct PositionHistory {
  Decimal quantity;
  market::Day added = 0;
  std::vector<Trade> trades;
};

// The price of holding `h` at the end of `day` (the day's close, or the last close before it; the live
// price for today).
using PriceOf = double (*)(const void* context, std::size_t h, market::Day day);

struct PerformancePoint {
  market::Day day = 0;
  double value = 0;  // to the cent
};

struct Performance {
  std::vector<PerformancePoint> points;  // one per calendar day from `from` (or the first holding) to `to`
  // Percent over the points' period; nothing when no money was at work in it.
  std::optional<double> time_weighted_return;
  std::optional<double> money_weighted_return;
};

// Quantity of a position at the end of `day`: nothing before it began (the earlier of the day it was
// added and its first trade); after that the quantity held now less what the later trades added.
Decimal quantity_on(const PositionHistory& p, market::Day day);

// Time-weighted: the daily returns chained, the day's money in or out counted at the end of the day,
//   TWR = prod over days ((V_d - F_d) / V_{d-1}) - 1   (V_d / F_d on a day money enters an empty portfolio),
// so it measures how the holdings did whatever the timing and size of purchases and sales.
// Money-weighted: the constant daily rate x that grows the starting value and every flow to the end value,
//   V_0 (1+x)^N + sum over days k of F_k (1+x)^(N-k) = V_N,   MWR = (1+x)^N - 1,
// so money added before a rise counts more than money added after it. Without a starting value the period
// begins with the first day's flow. Both are percentages of the whole period, not of a year.
// F_d (the day's flow) is the money the day's trades put in: quantity x trade price + fees for a purchase,
// minus (quantity x price - fees) for a sale; a change of quantity no trade explains is valued at the close.
Performance performance(const std::vector<PositionHistory>& positions, market::Day from, market::Day to,
                        const void* context, PriceOf price_of);

// The period return (percent) solving the money-weighted equation above for flows[k] at the end of day
// k + 1; nothing when no money was at work or no rate between a loss of 99.99 % and a gain of 10000 times
// solves it.
std::optional<double> money_weighted(double start_value, const std::vector<double>& flows, double end_value);

}  // namespace vexa::server::portfolio
