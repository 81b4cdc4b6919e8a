#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "market/sim/corporate.hpp"
#include "market/sim/service.hpp"

// Company figures of the simulated market, consistent with the catalogue's size of each company: results
// grow from the reference year, earnings surprises follow the price reaction to the report, dividends and
// filings keep their calendars. Stocks only.
namespace vexa::server::market::company {

using Json = nlohmann::json;

struct Quarter {
  int fiscal_year = 0;
  int fiscal_quarter = 0;
  Day period_end = 0;
  EarningsEvent report;
  double revenue = 0;
  double gross_profit = 0;
  double operating_income = 0;
  double ebitda = 0;
  double net_income = 0;
  double eps = 0;
  double diluted_eps = 0;
  double total_assets = 0;
  double total_liabilities = 0;
  double total_equity = 0;
  double long_term_debt = 0;
  double cash = 0;
  double operating_cash_flow = 0;
  double free_cash_flow = 0;
};

// The quarter a report covers.
Quarter quarter(const Instrument& in, const EarningsEvent& report);
// Reports of the company in [from, to].
std::vector<EarningsEvent> reports(const Instrument& in, Day from, Day to);
// Quarterly dividend per share on a date (0 for companies that pay none).
double quarterly_dividend(const Instrument& in, Day day);
double dividend_yield_reference(const Instrument& in);  // fraction
// The analysts' EPS estimate for a quarter: before the report the consensus; after it, the one the actual was
// compared with. The surprise follows the stock's move on the reaction day.
double eps_estimate(MarketService& market, const Instrument& in, const Quarter& q, Seconds now);

// GET /stocks/fundamentals/{symbol}
Json fundamentals(MarketService& market, const Instrument& in, Seconds now);
// GET /stocks/{symbol}/earnings
Json earnings(MarketService& market, const Instrument& in, Seconds now);
// GET /stocks/{symbol}/ratings
Json ratings(MarketService& market, const Instrument& in, Seconds now);
// GET /stocks/{symbol}/filings
Json filings(const Instrument& in, std::size_t limit, Seconds now);
// The dashboard's earnings calendar: S&P 500 reports from last week to the end of next week.
Json earnings_calendar(MarketService& market, Seconds now);
// GET /dashboard/dividends: upcoming ex-dates of S&P 500 payers.
Json dividend_calendar(MarketService& market, Seconds now);

}  // namespace vexa::server::market::company
