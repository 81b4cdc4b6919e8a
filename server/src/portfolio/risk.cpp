/*
 * Measures the risk of today's holdings replayed over past closes. risk builds a daily value
 * series from today's quantities and each holding's closes, then turns it and the benchmark into
 * daily returns. figures_of computes volatility, Sharpe, beta and drawdown from these, and risk
 * adds Sortino, alpha, Treynor and R squared itself. figures_of also runs on each holding's
 * closes. A correlation matrix follows, built from centred, scaled return series via dot, then an
 * indexed benchmark comparison and sector shares by today's value.
 */
#include "portfolio/risk.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace vexa::server::portfolio {
namespace {

constexpr double year_days = 252;

struct SeriesFigures {
  double volatility = 0, sharpe = 0, sortino = 0, beta = 0, max_drawdown = 0;
};

// Annualised: a daily standard deviation of 0.01 gives 0.01 × sqrt(252) × 100 ≈ 15.9 percent.
// Sharpe is 0 for a flat series, and beta is 0 when the benchmark's returns do not vary.
SeriesFigures figures_of(const std::vector<double>& values, const std::vector<double>& r,
                         const std::vector<double>& b) {
  SeriesFigures f;
  double sd = sample_stdev(r);
  double m = mean(r);
  f.volatility = sd * std::sqrt(year_days) * 100;
  f.sharpe = sd > 0 ? m / sd * std::sqrt(year_days) : 0;
  double var_b = covariance(b, b);
  f.beta = var_b > 0 ? covariance(r, b) / var_b : 0;
  f.max_drawdown = max_drawdown(values);
  return f;
}

// Four running sums, so the products of a long series overlap instead of waiting on one another (the
// order of additions is fixed, so the result is the same on every run).
double dot(const std::vector<double>& x, const std::vector<double>& y) {
  // With 6 pairs, elements 0 to 3 go to the four sums and elements 4 and 5 go to s0 in the tail
  // loop. Pairs beyond the shorter vector are ignored.
  std::size_t n = std::min(x.size(), y.size());
  const double* a = x.data();
  const double* b = y.data();
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::size_t t = 0;
  for (; t + 4 <= n; t += 4) {
    s0 += a[t] * b[t];
    s1 += a[t + 1] * b[t + 1];
    s2 += a[t + 2] * b[t + 2];
    s3 += a[t + 3] * b[t + 3];
  }
  for (; t < n; ++t) s0 += a[t] * b[t];
  return (s0 + s1) + (s2 + s3);
}

}  // namespace

// Example: [100, 110, 0, 50] gives [0.1, -1, 0]; the step from 0 counts as 0 instead of dividing
// by zero.
std::vector<double> daily_returns(const std::vector<double>& values) {
  std::vector<double> out;
  for (std::size_t i = 1; i < values.size(); ++i)
    out.push_back(values[i - 1] != 0 ? values[i] / values[i - 1] - 1 : 0);
  return out;
}

double mean(const std::vector<double>& xs) {
  if (xs.empty()) return 0;
  double s = 0;
  for (double x : xs) s += x;
  return s / static_cast<double>(xs.size());
}

// Divides by n - 1; fewer than two pairs give 0.
double covariance(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::size_t n = std::min(xs.size(), ys.size());
  if (n < 2) return 0;
  double mx = mean(xs), my = mean(ys), s = 0;
  for (std::size_t i = 0; i < n; ++i) s += (xs[i] - mx) * (ys[i] - my);
  return s / static_cast<double>(n - 1);
}

double sample_stdev(const std::vector<double>& xs) { return std::sqrt(covariance(xs, xs)); }

double correlation(const std::vector<double>& xs, const std::vector<double>& ys) {
  double sx = sample_stdev(xs), sy = sample_stdev(ys);
  // 0 when either series is flat, instead of dividing by zero.
  return sx > 0 && sy > 0 ? covariance(xs, ys) / (sx * sy) : 0;
}

// The peak starts at 0, so leading values of 0 or below are skipped. Example: [100, 120, 90, 130]
// gives (120 - 90) / 120, that is 25.
double max_drawdown(const std::vector<double>& values) {
  double peak = 0, worst = 0;
  for (double v : values) {
    peak = std::max(peak, v);
    if (peak > 0) worst = std::max(worst, (peak - v) / peak);
  }
  return worst * 100;
}

RiskFigures risk(const RiskInput& in) {
  RiskFigures out;
  std::size_t days = in.dates.size();
  std::size_t n = in.holdings.size();

  // The portfolio as held now, on each day of the window.
  std::vector<double> value(days, 0);
  // A holding whose closes are shorter than the window adds nothing on the later days. quantities
  // needs an entry for each holding.
  for (std::size_t h = 0; h < n; ++h)
    for (std::size_t t = 0; t < days && t < in.holdings[h].closes.size(); ++t)
      value[t] += in.quantities[h] * in.holdings[h].closes[t];
  std::vector<double> r = daily_returns(value);
  std::vector<double> b = daily_returns(in.benchmark);

  SeriesFigures p = figures_of(value, r, b);
  out.volatility = p.volatility;
  out.sharpe = p.sharpe;
  out.beta = p.beta;
  out.max_drawdown = p.max_drawdown;
  double m = mean(r);
  double downside = 0;
  // Positive returns count as 0 but stay in the divisor, which is r.size() rather than n - 1.
  for (double x : r) downside += std::min(x, 0.0) * std::min(x, 0.0);
  downside = r.empty() ? 0 : std::sqrt(downside / static_cast<double>(r.size()));
  out.sortino = downside > 0 ? m * year_days / (downside * std::sqrt(year_days)) : 0;
  out.alpha = (m - p.beta * mean(b)) * year_days * 100;
  // Treynor, like beta, falls to 0 when beta is 0.
  out.treynor = p.beta != 0 ? m * year_days / p.beta * 100 : 0;
  double c = correlation(r, b);
  out.r_squared = c * c * 100;

  double total = 0;
  for (const auto& h : in.holdings) total += h.value;
  std::vector<std::vector<double>> returns(n);
  std::map<std::string, std::size_t> first_of;  // a symbol held twice is one row of the matrix
  for (std::size_t h = 0; h < n; ++h) {
    const auto& holding = in.holdings[h];
    returns[h] = daily_returns(holding.closes);
    SeriesFigures f = figures_of(holding.closes, returns[h], b);
    out.holdings.push_back({holding.symbol, total > 0 ? holding.value / total * 100 : 0, f.volatility, f.beta,
                            f.sharpe, f.max_drawdown});
    // The first holding with a symbol supplies that symbol's matrix row; later ones still get
    // their own per-holding figures.
    if (!first_of.contains(holding.symbol)) {
      first_of[holding.symbol] = h;
      out.correlation_symbols.push_back(holding.symbol);
    }
  }
  // Each series centred and scaled once, so a coefficient is one dot product (the same value as
  // `correlation`, without repeating the means and deviations for every pair).
  std::size_t k = out.correlation_symbols.size();
  std::vector<std::vector<double>> scaled(k);
  for (std::size_t i = 0; i < k; ++i) {
    const auto& x = returns[first_of[out.correlation_symbols[i]]];
    // The norm is the root of the summed squared deviations, so the dot of two scaled series
    // equals their correlation, as the n - 1 factors cancel. A flat series stays all zeros and
    // therefore correlates 0 with every other series.
    double mx = mean(x), norm = 0;
    for (double v : x) norm += (v - mx) * (v - mx);
    norm = std::sqrt(norm);
    scaled[i].resize(x.size(), 0);
    if (norm > 0)
      for (std::size_t t = 0; t < x.size(); ++t) scaled[i][t] = (x[t] - mx) / norm;
  }
  out.correlation.assign(k, std::vector<double>(k, 0));
  for (std::size_t i = 0; i < k; ++i) {
    // The diagonal is 1 even for a flat series; each pair needs one dot, written to both halves.
    out.correlation[i][i] = 1;
    for (std::size_t j = i + 1; j < k; ++j) {
      out.correlation[i][j] = out.correlation[j][i] = dot(scaled[i], scaled[j]);
    }
  }

  // Both series are indexed only when their first values are positive; a value going from 200 to
  // 250 shows as 125.
  if (days > 0 && value[0] > 0 && !in.benchmark.empty() && in.benchmark[0] > 0)
    for (std::size_t t = 0; t < days; ++t)
      out.comparison.push_back({in.dates[t], value[t] / value[0] * 100, in.benchmark[t] / in.benchmark[0] * 100});

  std::map<std::string, double> by_sector;
  // The map yields sectors alphabetically; the stable sort then orders them by value, largest
  // first, keeping alphabetical order among equal values.
  for (const auto& h : in.holdings) by_sector[h.sector.empty() ? "Unknown" : h.sector] += h.value;
  for (const auto& [sector, v] : by_sector)
    out.sectors.push_back({sector, total > 0 ? v / total * 100 : 0, v});
  std::stable_sort(out.sectors.begin(), out.sectors.end(),
                   [](const SectorShare& x, const SectorShare& y) { return x.value > y.value; });
  return out;
}

}  // namespace vexa::server::portfolio
