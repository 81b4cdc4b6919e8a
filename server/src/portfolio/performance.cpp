/*
 * Rebuilds each day's portfolio value from today's quantities by undoing later trades, and derives
 * each day's cash flow from that day's trades and any quantity change they do not explain.
 * performance walks the days once, using quantity_on through value_on and flow_on. It chains the
 * time-weighted growth and collects the daily flows, which money_weighted then solves by bisection
 * on the log growth. Prices come only through the caller's price_of callback and its context.
 */
#include "portfolio/performance.hpp"

#include <algorithm>
#include <cmath>

namespace vexa::server::portfolio {

// Example: 10 held now, 4 bought on day 5: day 4 gives 6, day 5 and later give 10. A negative
// result, where later purchases exceed what is held now, becomes zero.
Decimal quantity_on(const PositionHistory& p, market::Day day) {
  market::Day start = p.added;
  for (const auto& t : p.trades) start = std::min(start, t.day);
  if (day < start) return Decimal();
  Decimal q = p.quantity;
  for (const auto& t : p.trades)
    if (t.day > day) q -= t.quantity;
  return q.negative() ? Decimal() : q;
}

std::optional<double> money_weighted(double start_value, const std::vector<double>& flows, double end_value) {
  // Without a starting value the money is at work from the end of the first day with a flow.
  std::size_t skip = 0;
  // With flows [0, 500, 0, 20] and no starting value, skip ends at 2: the 500 becomes the base and
  // only the two later days count, so n is 2. All-zero flows give nothing.
  if (start_value <= 0) {
    while (skip < flows.size() && flows[skip] == 0) ++skip;
    if (skip == flows.size()) return std::nullopt;
    ++skip;
  }
  // Also nothing when the only flow fell on the last day, since no day is left for the money to
  // work.
  if (skip >= flows.size()) return std::nullopt;
  auto n = static_cast<double>(flows.size() - skip);
  double base = skip ? flows[skip - 1] : start_value;
  // Searched as the period's log growth G (x = e^(G/N) - 1), bounded so no power overflows; every term
  // is divided by (1+x)^N. A flow at the end of day k has N - k days left to grow.
  auto excess = [&](double g) {
    double sum = base - end_value * std::exp(-g);
    for (std::size_t k = skip; k < flows.size(); ++k)
      sum += flows[k] * std::exp(-g * static_cast<double>(k + 1 - skip) / n);
    return sum;
  };
  // The bracket is a period growth factor from 0.0001 to 10000; a root is sought only when excess
  // changes sign across it.
  double lo = std::log(1e-4), hi = std::log(1e4);
  double f_lo = excess(lo), f_hi = excess(hi);
  if (f_lo == 0) return (std::exp(lo) - 1) * 100;
  if (f_hi == 0) return (std::exp(hi) - 1) * 100;
  if ((f_lo > 0) == (f_hi > 0)) return std::nullopt;
  // Bisection keeps f_lo's sign at lo, so the root stays between lo and hi; it stops after 200
  // halvings or once the bracket is narrower than 1e-13. Since e^G is (1+x)^N, the midpoint
  // converts straight to the period percentage.
  for (int i = 0; i < 200 && hi - lo > 1e-13; ++i) {
    double mid = (lo + hi) / 2;
    double f = excess(mid);
    if ((f > 0) == (f_lo > 0)) {
      lo = mid;
      f_lo = f;
    } else {
      hi = mid;
    }
  }
  return (std::exp((lo + hi) / 2) - 1) * 100;
}

Performance performance(const std::vector<PositionHistory>& positions, market::Day from, market::Day to,
                        const void* context, PriceOf price_of) {
  Performance out;
  if (positions.empty()) return out;
  market::Day first = to;
  for (const auto& p : positions) {
    first = std::min(first, p.added);
    for (const auto& t : p.trades) first = std::min(first, t.day);
  }
  // first starts at `to`, so if every position begins after the period, the single day `to` is
  // still reported.
  from = std::max(from, first);
  if (from > to) return out;

  auto value_on = [&](market::Day d) {
    double v = 0;
    for (std::size_t h = 0; h < positions.size(); ++h) {
      Decimal q = quantity_on(positions[h], d);
      // Zero quantities skip the price lookup entirely.
      if (!q.zero()) v += q.to_double() * price_of(context, h, d);
    }
    return v;
  };
  auto flow_on = [&](market::Day d) {
    double f = 0;
    for (std::size_t h = 0; h < positions.size(); ++h) {
      const auto& p = positions[h];
      // Trades on d explain part of the change; the rest, such as a holding added on d with no
      // trade, is valued at the close as money in.
      Decimal change = quantity_on(p, d) - quantity_on(p, d - 1);
      Decimal explained;
      double close = -1;
      for (const auto& t : p.trades) {
        if (t.day != d) continue;
        double price = t.price.to_double();
        // A zero trade price takes the close, fetched at most once per holding per day and kept in
        // close (negative until fetched).
        if (t.price.zero()) price = close < 0 ? (close = price_of(context, h, d)) : close;
        // A sale of 2 at 50 with a fee of 1 adds -100 + 1 = -99, the net cash received as a
        // negative flow.
        f += t.quantity.to_double() * price + t.fees.to_double();
        explained += t.quantity;
      }
      Decimal rest = change - explained;
      if (!rest.zero()) f += rest.to_double() * (close < 0 ? price_of(context, h, d) : close);
    }
    return f;
  };

  // The value at the end of the day before from is the base of the first day's return and of the
  // money-weighted solve.
  double start_value = value_on(from - 1);
  double previous = start_value;
  double growth = 1;
  bool measured = false;
  std::vector<double> flows;
  out.points.reserve(static_cast<std::size_t>(to - from) + 1);
  for (market::Day d = from; d <= to; ++d) {
    double flow = flow_on(d);
    double value = value_on(d);
    // A day with nothing held and no money arriving leaves growth unchanged; if every day is like
    // that, measured stays false and no time-weighted return is given.
    if (previous > 0) {
      growth *= (value - flow) / previous;
      measured = true;
    } else if (flow > 0) {
      // Money arriving in an empty portfolio: the day's return is on what was paid.
      growth *= value / flow;
      measured = true;
    }
    flows.push_back(flow);
    // Points are rounded to cents, while the returns use the unrounded values.
    out.points.push_back({d, std::round(value * 100) / 100});
    previous = value;
  }
  if (measured) out.time_weighted_return = (growth - 1) * 100;
  out.money_weighted_return = money_weighted(start_value, flows, previous);
  return out;
}

}  // namespace vexa::server::portfolio
