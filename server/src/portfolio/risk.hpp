#pragma once

#include <string>
#include <vector>

// Risk figures of the portfolio as it is held now, over past daily closes, against a benchmark. Pure
// arithmetic on series the caller aligned on the benchmark's trading days. Conventions (the same for every
// figure): simple daily returns, sample (n - 1) statistics, 252 trading days a year, a risk-free rate of 0.
//   volatility   = stdev(r) x sqrt(252) x 100                         (percent a year)
//   sharpe       = mean(r) / stdev(r) x sqrt(252)
//   sortino      = mean(r) x 252 / (sqrt(mean(min(r, 0)^2)) x sqrt(252))
//   beta         = cov(r, b) / var(b)
//   alpha        = (mean(r) - beta x mean(b)) x 252 x 100               (percent a year)
//   treynor      = mean(r) x 252 / beta x 100                           (percent a year)
//   r squared    = corr(r, b)^2 x 100
//   max drawdown = largest fall from a running peak of the value, in percent (positive)
namespace vexa::server::portfolio {

struct RiskHolding {
  std::string symbol;
  std::string sector;          // from the catalogue; "Unknown" when it has none
  double value = 0;            // at today's price
  std::vector<double> closes;  // one per day of the window
};

struct RiskInput {
  std::vector<std::string> dates;  // the window's trading days, YYYY-MM-DD
  std::vector<double> benchmark;   // the benchmark's closes on those days
  std::vector<RiskHolding> holdings;
  std::vector<double> quantities;  // held now, one per holding
};

struct HoldingRiskFigures {
  std::string symbol;
  double weight = 0;  // percent of today's value
  double volatility = 0;
  double beta = 0;
  double sharpe = 0;
  double max_drawdown = 0;
};

struct ComparisonPoint {
  std::string date;
  double portfolio = 100;
  double benchmark = 100;
};

struct SectorShare {
  std::string sector;
  double weight = 0;  // percent
  double value = 0;
};

struct RiskFigures {
  double sharpe = 0, sortino = 0, alpha = 0, treynor = 0, r_squared = 0, max_drawdown = 0, volatility = 0,
         beta = 0;
  std::vector<HoldingRiskFigures> holdings;
  std::vector<ComparisonPoint> comparison;  // both indexed to 100 on the first day
  std::vector<std::string> correlation_symbols;
  std::vector<std::vector<double>> correlation;  // of the holdings' daily returns
  std::vector<SectorShare> sectors;              // largest first
};

// Daily simple returns of a series (one fewer than its values; a step from 0 counts as 0).
std::vector<double> daily_returns(const std::vector<double>& values);
double mean(const std::vector<double>& xs);
double sample_stdev(const std::vector<double>& xs);
double covariance(const std::vector<double>& xs, const std::vector<double>& ys);
double correlation(const std::vector<double>& xs, const std::vector<double>& ys);
double max_drawdown(const std::vector<double>& values);

RiskFigures risk(const RiskInput& input);

}  // namespace vexa::server::portfolio
