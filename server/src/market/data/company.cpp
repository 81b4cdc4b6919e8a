/*
 * Generates simulated company data: fundamentals, earnings history, analyst ratings, filings, and
 * earnings and dividend calendars for the S&P 500 board. A sector model sets multiples, margins
 * and dividend habits. base anchors yearly revenue to the instrument's market value, and quarter
 * grows it from a mid-2025 reference date, with noise drawn from rng::hash of the symbol and
 * quarter number. Report dates come from earnings_events. eps_estimate ties each surprise to the
 * engine's price move on the reaction day, so estimates depend on the simulated prices. The public
 * functions only read MarketService and render JSON.
 */
#include "market/data/company.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "market/data/format.hpp"
#include "market/sim/rng.hpp"

namespace vexa::server::market::company {
namespace {

// Holds the sector defaults that every invented figure starts from. Revenue per employee is
// compared with revenue converted to USD.
struct SectorModel {
  double pe;
  double net_margin;
  double gross_margin;
  double growth;           // yearly revenue growth
  double assets_to_sales;  // total assets per unit of yearly revenue
  double equity_share;     // equity / assets
  double payer;            // share of companies that pay dividends
  double yield;            // typical dividend yield of a payer
  double revenue_per_employee;
};

// Looks the sector up by name; an unknown or empty sector falls back to Industrials. The keys are
// GICS names ("Health Care"), so a differently spelled sector also falls back.
const SectorModel& sector_model(const std::string& sector) {
  static const std::map<std::string, SectorModel> models = {
      {"Technology", {32, 0.22, 0.62, 0.10, 1.3, 0.45, 0.45, 0.012, 1.2e6}},
      {"Communication Services", {22, 0.16, 0.55, 0.07, 1.8, 0.45, 0.4, 0.02, 1.0e6}},
      {"Consumer Discretionary", {26, 0.08, 0.38, 0.07, 0.9, 0.3, 0.5, 0.015, 0.4e6}},
      {"Consumer Staples", {22, 0.08, 0.35, 0.03, 0.8, 0.3, 0.95, 0.028, 0.5e6}},
      {"Energy", {12, 0.10, 0.30, 0.02, 1.4, 0.5, 0.9, 0.035, 2.5e6}},
      {"Financials", {15, 0.20, 0.60, 0.05, 6.0, 0.11, 0.85, 0.025, 0.8e6}},
      {"Health Care", {21, 0.12, 0.55, 0.06, 1.2, 0.4, 0.6, 0.018, 0.6e6}},
      {"Industrials", {22, 0.10, 0.32, 0.05, 1.1, 0.35, 0.8, 0.018, 0.4e6}},
      {"Materials", {18, 0.10, 0.28, 0.03, 1.3, 0.45, 0.85, 0.025, 0.6e6}},
      {"Real Estate", {35, 0.25, 0.60, 0.04, 7.0, 0.45, 0.98, 0.038, 1.5e6}},
      {"Utilities", {18, 0.13, 0.45, 0.04, 4.0, 0.3, 1.0, 0.035, 1.5e6}}};
  auto it = models.find(sector);
  return it == models.end() ? models.at("Industrials") : it->second;
}

// Maps a uniform draw u to 2u - 1, centred on zero. Each salt selects a separate draw for the same
// symbol, so P/E, margin and the other figures vary independently.
double spread(const Instrument& in, std::uint64_t salt) {
  return rng::uniform(rng::hash(rng::key(in.symbol), 0xc0, salt)) * 2 - 1;
}

// Yearly revenue and net income at the reference date, from the market value and a sector multiple.
struct Base {
  double revenue;
  double margin;
  double growth;
};

// Income is market value over a jittered P/E, and revenue is income over a jittered margin of at
// least 2%. Growth is the sector rate ±4 points. E.g. with no jitter, a Technology stock worth 320
// billion earns 320/32 = 10 billion on 10/0.22 ≈ 45.5 billion revenue.
Base base(const Instrument& in) {
  const SectorModel& m = sector_model(in.sector);
  double pe = m.pe * std::exp(0.35 * spread(in, 1));
  double margin = std::max(0.02, m.net_margin * std::exp(0.3 * spread(in, 2)));
  double cap_local = in.shares * in.price;
  double income = cap_local / pe;
  return {income / margin, margin, m.growth + 0.04 * spread(in, 3)};
}

// Returns the day before the first day of the next quarter; for quarter 4 that day falls in
// January of the next year. E.g. quarter 2 of 2025 gives June 30, 2025.
Day quarter_end(int year, int quarter) {
  return days_from_civil(year + (quarter == 4), quarter == 4 ? 1 : static_cast<unsigned>(3 * quarter + 1),
                         1) -
         1;
}

std::string period_name(int year, int quarter) {
  std::string name = "Q";
  name += std::to_string(quarter);
  name += ' ';
  name += std::to_string(year);
  return name;
}

// Market identifier code of the listing exchange, or the raw exchange code when the catalogue does
// not know the exchange.
std::string mic(const MarketService& market, const Instrument& in) {
  const Exchange* x = market.catalogue().exchange(in.exchange);
  return x ? x->mic : in.exchange;
}

// A pseudo identifier drawn from the symbol, offset by 100,000 so it is never small.
double cik(const Instrument& in) {
  return static_cast<double>(rng::below(rng::key("cik:" + in.symbol), 1'900'000) + 100'000);
}

// Counts quarters from year zero, so that each quarter seeds its own figures.
std::uint64_t quarter_number(const Quarter& q) {
  return static_cast<std::uint64_t>(q.fiscal_year) * 4 + static_cast<std::uint64_t>(q.fiscal_quarter);
}

}  // namespace

// The report dates depend only on the symbol's key and the window.
std::vector<EarningsEvent> reports(const Instrument& in, Day from, Day to) {
  return earnings_events(rng::key(in.symbol), from, to);
}

// Revenue compounds at b.growth per year from the mid-2025 reference, falling for earlier periods.
// It is then scaled by 1.12 for a consumer discretionary fourth quarter and by ±3% noise. E.g. one
// year after the reference with growth 0.10, the quarter is base/4 × e^0.1 ≈ 1.105 × base/4. Net
// income applies the margin with 12% noise. The remaining lines follow fixed ratios.
Quarter quarter(const Instrument& in, const EarningsEvent& report) {
  const SectorModel& m = sector_model(in.sector);
  Base b = base(in);
  Quarter q;
  q.fiscal_year = report.fiscal_year;
  q.fiscal_quarter = report.fiscal_quarter;
  q.period_end = quarter_end(report.fiscal_year, report.fiscal_quarter);
  q.report = report;
  double years = static_cast<double>(q.period_end - days_from_civil(2025, 6, 30)) / 365.25;
  std::uint64_t key =
      rng::hash(rng::key(in.symbol), quarter_number(q));
  double season = in.sector == "Consumer Discretionary" && q.fiscal_quarter == 4 ? 1.12 : 1.0;
  q.revenue =
      b.revenue / 4 * std::exp(b.growth * years) * season * (1 + 0.03 * rng::normal(rng::hash(key, 1)));
  double margin = b.margin * (1 + 0.12 * rng::normal(rng::hash(key, 2)));
  q.net_income = q.revenue * margin;
  // Gross margin is clamped to at least five points above the net margin and at most 95%, which
  // keeps gross profit above net income.
  double gross = std::clamp(m.gross_margin * (1 + 0.05 * spread(in, 4)), margin + 0.05, 0.95);
  q.gross_profit = q.revenue * gross;
  q.operating_income = q.net_income / 0.8;
  q.ebitda = q.operating_income + q.revenue * 0.04;
  q.eps = in.shares > 0 ? q.net_income / in.shares : 0;
  q.diluted_eps = q.eps * 0.99;
  q.total_assets = b.revenue * m.assets_to_sales * std::exp(b.growth * years * 0.7);
  q.total_equity = q.total_assets * m.equity_share * (1 + 0.1 * spread(in, 5));
  // Liabilities are the balance, so assets always equal liabilities plus equity.
  q.total_liabilities = q.total_assets - q.total_equity;
  q.long_term_debt = q.total_liabilities * (0.35 + 0.15 * spread(in, 6));
  q.cash = q.total_assets * (0.08 + 0.05 * spread(in, 7));
  q.operating_cash_flow = q.net_income * (1.25 + 0.1 * rng::normal(rng::hash(key, 3)));
  q.free_cash_flow = q.operating_cash_flow - q.revenue * (0.05 + 0.03 * spread(in, 8));
  return q;
}

double dividend_yield_reference(const Instrument& in) {
  const SectorModel& m = sector_model(in.sector);
  // A symbol whose draw is above the sector's payer share pays nothing (0). A payer gets the
  // sector yield scaled by a per-symbol factor between e^-0.4 and e^0.4.
  if (rng::uniform(rng::hash(rng::key(in.symbol), 0xd1)) > m.payer) return 0;
  return m.yield * std::exp(0.4 * spread(in, 9));
}

double quarterly_dividend(const Instrument& in, Day day) {
  double y = dividend_yield_reference(in);
  if (y <= 0) return 0;
  // One step up of 6% for each whole year since mid-2025; dates before it step down, since floor
  // of a negative fraction is at most -1. E.g. price 100 and yield 0.03 give 0.75 a quarter, and
  // 0.795 a year and a half later.
  double years = static_cast<double>(day - days_from_civil(2025, 6, 30)) / 365.25;
  // Raised once a year, by about six percent.
  return in.price * y / 4 * std::pow(1.06, std::floor(years));
}

double eps_estimate(MarketService& market, const Instrument& in, const Quarter& q, Seconds now) {
  const Schedule& sch = market.schedule(in);
  Day reaction = reaction_day(q.report, sch);
  std::uint64_t key =
      rng::hash(rng::key(in.symbol), quarter_number(q), 9);
  // The estimate is actual EPS divided by 1 + surprise; e.g. EPS 2.10 with a 5% surprise gives
  // 2.00.
  double surprise = 0.03 + 0.03 * rng::normal(key);  // companies tend to beat a little
  // Once the reaction day's regular close has passed, the surprise is read back from the log move
  // against the previous session's close. It becomes 1.8 × move + 1%, clamped to ±35%, so the
  // estimate changes when that session closes.
  if (sch.day(reaction).close <= now) {
    // After the report the surprise shows in the move of the reaction day.
    std::size_t i = market.index(in);
    double before = market.engine().close_of(i, sch.previous_trading_day(reaction));
    double after = market.engine().close_of(i, reaction);
    double move = std::log(after / before);
    surprise = std::clamp(1.8 * move + 0.01, -0.35, 0.35);
  }
  return q.eps / (1 + surprise);
}

Json fundamentals(MarketService& market, const Instrument& in, Seconds now) {
  Quote quote = market.quote(in, now);
  double price = quote.snap.price;
  Day today = day_of(now);
  std::vector<Quarter> quarters;
  // Reports of about the last 800 days up to today, kept newest first and capped at eight
  // quarters. The first four make the trailing-twelve-month sums, or fewer when history is short.
  for (const auto& e : reports(in, today - 800, today))
    if (e.date <= today) quarters.push_back(quarter(in, e));
  std::reverse(quarters.begin(), quarters.end());  // newest first
  if (quarters.size() > 8) quarters.resize(8);
  double ttm_income = 0, ttm_revenue = 0, ttm_ebitda = 0, ttm_fcf = 0;
  for (std::size_t k = 0; k < quarters.size() && k < 4; ++k) {
    ttm_income += quarters[k].net_income;
    ttm_revenue += quarters[k].revenue;
    ttm_ebitda += quarters[k].ebitda;
    ttm_fcf += quarters[k].free_cash_flow;
  }
  // latest is the newest quarter, whose balance sheet feeds the ratios. With no quarters those
  // ratios are left out of keyStats.
  const Quarter* latest = quarters.empty() ? nullptr : &quarters.front();
  double cap = in.shares * price;
  double eps_ttm = in.shares > 0 ? ttm_income / in.shares : 0;
  double annual_dividend = quarterly_dividend(in, today) * 4;
  Json stats{{"marketCap", format::whole(cap)},
             {"sharesOutstanding", format::whole(in.shares)},
             {"basicEps", format::fixed(eps_ttm, 2)},
             {"revenue", format::whole(ttm_revenue)},
             {"netIncome", format::whole(ttm_income)},
             {"dividendYield", format::fixed(price > 0 ? annual_dividend / price * 100 : 0, 2)},
             {"annualDividend", format::fixed(annual_dividend, 4)},
             {"currency", in.currency}};
  // P/E is given only for positive trailing EPS.
  if (eps_ttm > 0) stats["peRatio"] = format::fixed(price / eps_ttm, 2);
  if (latest) {
    stats["pbRatio"] = format::fixed(cap / latest->total_equity, 2);
    stats["priceToSales"] = format::fixed(cap / ttm_revenue, 2);
    stats["evToEbitda"] = format::fixed((cap + latest->long_term_debt - latest->cash) / ttm_ebitda, 2);
    stats["roe"] = format::fixed(ttm_income / latest->total_equity * 100, 2);
    stats["roic"] = format::fixed(ttm_income / (latest->total_equity + latest->long_term_debt) * 100, 2);
    stats["debtToEquity"] = format::fixed(latest->long_term_debt / latest->total_equity, 2);
    // The current ratio is a per-symbol draw between 1.1 and 1.7, not derived from the quarters.
    stats["currentRatio"] = format::fixed(1.1 + 0.6 * (spread(in, 10) + 1) / 2, 2);
    stats["fcfPerShare"] = format::fixed(ttm_fcf / in.shares, 2);
  }
  Json financials = Json::array();
  for (const auto& q : quarters)
    financials.push_back({{"period", period_name(q.fiscal_year, q.fiscal_quarter)},
                          {"periodEnd", format::date(q.period_end)},
                          {"revenue", format::whole(q.revenue)},
                          {"grossProfit", format::whole(q.gross_profit)},
                          {"operatingIncome", format::whole(q.operating_income)},
                          {"ebitda", format::whole(q.ebitda)},
                          {"netIncome", format::whole(q.net_income)},
                          {"basicEps", format::fixed(q.eps, 2)},
                          {"dilutedEps", format::fixed(q.diluted_eps, 2)},
                          {"totalAssets", format::whole(q.total_assets)},
                          {"totalLiabilities", format::whole(q.total_liabilities)},
                          {"totalEquity", format::whole(q.total_equity)},
                          {"longTermDebt", format::whole(q.long_term_debt)},
                          {"cashAndEquivalents", format::whole(q.cash)},
                          {"operatingCashFlow", format::whole(q.operating_cash_flow)},
                          {"freeCashFlow", format::whole(q.free_cash_flow)}});
  Json dividends = Json::array();
  if (dividend_yield_reference(in) > 0) {
    // Ex-dates in the middle month of each quarter, paid two weeks later; the latest six that went ex.
    std::vector<Day> ex;
    // Scans 24 months back to today. February, May, August and November get an ex-date on a
    // per-symbol day from the 8th to the 19th, moved forward past a weekend. Ex-dates up to 30
    // days ahead are kept.
    for (Day month = add_months(today, -24); month <= today; month = add_months(month, 1)) {
      Civil c = civil_from_days(month);
      if (c.month % 3 != 2) continue;
      Day d =
          days_from_civil(c.year, c.month, 8 + static_cast<unsigned>(rng::below(rng::key(in.symbol), 12)));
      while (is_weekend(d)) ++d;
      if (d <= today + 30) ex.push_back(d);
    }
    std::reverse(ex.begin(), ex.end());
    // At most eight ex-dates, newest first; each is paid 14 days later.
    for (std::size_t k = 0; k < ex.size() && k < 8; ++k)
      dividends.push_back({{"exDate", format::date(ex[k])},
                           {"payDate", format::date(ex[k] + 14)},
                           {"amount", format::fixed(quarterly_dividend(in, ex[k]), 4)},
                           {"frequency", 4}});
  }
  const SectorModel& m = sector_model(in.sector);
  // The list year is a per-symbol draw from 1950 onward.
  int list_year = 1950 + static_cast<int>(rng::below(rng::key("listed:" + in.symbol), 65));
  std::string description =
      in.name + " is a " +
      (cap > 200e9  ? "mega-cap"
       : cap > 10e9 ? "large-cap"
                    : "mid-cap") +
      " company in the " + in.sector + " sector, listed on " + in.exchange +
      ". Figures shown here come from Vexa's simulated market and are not real company data.";
  // The employee count is trailing revenue converted to USD through units_per_usd, divided by the
  // sector's revenue per employee.
  Json companyj{{"name", in.name},
                {"sector", in.sector},
                {"description", description},
                {"listDate", std::to_string(list_year) + "-01-02"},
                {"totalEmployees", format::whole(ttm_revenue / market.catalogue().units_per_usd(in.currency) /
                                                 m.revenue_per_employee)},
                {"exchange", mic(market, in)},
                {"currency", in.currency}};
  return Json{{"symbol", in.symbol}, {"keyStats", stats},      {"financials", financials},
              {"company", companyj}, {"dividends", dividends}, {"currency", in.currency},
              {"simulated", true}};
}

// Reports from three years back to 200 days ahead are sorted by release. Those released by now go
// to history, newest first. The first unreleased one, in the order earnings_events returns,
// becomes nextEarnings, and later ones are dropped.
Json earnings(MarketService& market, const Instrument& in, Seconds now) {
  Day today = day_of(now);
  Json history = Json::array();
  Json next = nullptr;
  auto events = reports(in, today - 3 * 365, today + 200);
  std::vector<Json> past;
  for (const auto& e : events) {
    Quarter q = quarter(in, e);
    const Schedule& sch = market.schedule(in);
    // A report is out once its session has begun (before the open) or ended (after the close).
    Seconds released =
        e.before_open ? sch.day(sch.on_or_before(e.date)).pre_open : sch.day(sch.on_or_before(e.date)).close;
    double estimate = eps_estimate(market, in, q, now);
    if (released <= now) {
      // The surprise percent divides by the absolute estimate, so a beat shows as positive even
      // when the estimate is negative.
      past.push_back({{"date", format::date(e.date)},
                      {"period", period_name(q.fiscal_year, q.fiscal_quarter)},
                      {"epsActual", format::fixed(q.eps, 2)},
                      {"epsEstimate", format::fixed(estimate, 2)},
                      {"epsSurprisePercent", format::fixed((q.eps - estimate) / std::abs(estimate) * 100, 2)},
                      {"revenueActual", format::whole(q.revenue)},
                      {"time", e.before_open ? "bmo" : "amc"}});
    } else if (next.is_null()) {
      // The revenue estimate is 99% of the modelled revenue of that quarter.
      next = {{"date", format::date(e.date)},
              {"time", e.before_open ? "Before Market Open" : "After Market Close"},
              {"epsEstimate", format::fixed(estimate, 2)},
              {"revenueEstimate", format::whole(q.revenue * 0.99)},
              {"period", period_name(q.fiscal_year, q.fiscal_quarter)}};
    }
  }
  std::reverse(past.begin(), past.end());
  for (auto& p : past) history.push_back(std::move(p));
  return Json{{"symbol", in.symbol}, {"history", history}, {"nextEarnings", next}, {"currency", in.currency}};
}

Json ratings(MarketService& market, const Instrument& in, Seconds now) {
  Quote q = market.quote(in, now);
  // The key changes every 30 UTC days, so the analyst panel stays fixed within each 30-day bucket.
  std::uint64_t key = rng::hash(rng::key(in.symbol), 0x5a, static_cast<std::uint64_t>(day_of(now) / 30));
  double cap_bn = in.market_cap / 1e9;
  // The analyst count grows with the log of market cap in billions, plus a 0–5 draw, clamped to
  // 3..60. E.g. 100 billion gives 6 + 8 × log10(101) ≈ 22 plus the draw.
  int total = std::clamp(static_cast<int>(6 + 8 * std::log10(1 + cap_bn) + rng::below(key, 6)), 3, 60);
  double tilt = 0.62 + 0.25 * (rng::uniform(rng::hash(key, 1)) - 0.5);  // share of positive views
  // Positive views split 45/55 between strong buy and buy, and 15% of the negative share goes to
  // sell. Strong sell is 0 or 1, and only with 20 or more analysts. Hold takes the rest, never
  // below 0.
  int strong_buy = static_cast<int>(std::round(total * tilt * 0.45));
  int buy = static_cast<int>(std::round(total * tilt * 0.55));
  int sell = static_cast<int>(std::round(total * (1 - tilt) * 0.15));
  int strong_sell = total >= 20 ? static_cast<int>(rng::below(rng::hash(key, 2), 2)) : 0;
  int hold = std::max(0, total - strong_buy - buy - sell - strong_sell);
  // Weighted mean on a 1–5 scale that picks the label by half-point bands. total is at least 3, so
  // the division is defined.
  double score = (5.0 * strong_buy + 4.0 * buy + 3.0 * hold + 2.0 * sell + 1.0 * strong_sell) / total;
  std::string consensus = score >= 4.5   ? "Strong Buy"
                          : score >= 3.5 ? "Buy"
                          : score >= 2.5 ? "Hold"
                          : score >= 1.5 ? "Sell"
                                         : "Strong Sell";
  // The implied upside is about 4%, raised by the positive tilt, plus noise. The targets then run
  // from 78% to 132% of the midpoint.
  double upside = 0.04 + 0.18 * (tilt - 0.5) + 0.05 * rng::normal(rng::hash(key, 3));
  double mid = q.snap.price * (1 + upside);
  return Json{{"symbol", in.symbol},
              {"consensus", consensus},
              {"ratings",
               {{"strongBuy", strong_buy},
                {"buy", buy},
                {"hold", hold},
                {"sell", sell},
                {"strongSell", strong_sell},
                {"totalAnalysts", total}}},
              {"priceTarget",
               {{"low", format::fixed(mid * 0.78, 2)},
                {"median", format::fixed(mid, 2)},
                {"high", format::fixed(mid * 1.32, 2)},
                {"consensus", format::fixed(mid * 1.01, 2)},
                {"current", format::fixed(q.snap.price, 2)}}},
              {"updated", format::date(day_of(now))}};
}

Json filings(const Instrument& in, std::size_t limit, Seconds now) {
  Day today = day_of(now);
  struct Filing {
    Day date;
    std::string form;
    std::string description;
    // A report of 0 means the filing has no report date; it renders as null.
    Day report;
  };
  std::vector<Filing> all;
  for (const auto& e : reports(in, today - 540, today)) {
    Quarter q = quarter(in, e);
    all.push_back({e.date, "8-K", "Results of operations and financial condition", e.date});
    bool annual = q.fiscal_quarter == 4;
    // The 10-K is filed 30 days after a fourth-quarter report and a 10-Q 6 days after the others;
    // both report the period end.
    all.push_back({e.date + (annual ? 30 : 6), annual ? "10-K" : "10-Q",
                   annual ? "Annual report for fiscal year " + std::to_string(q.fiscal_year)
                          : "Quarterly report for " + period_name(q.fiscal_year, q.fiscal_quarter),
                   q.period_end});
    // Insiders trade in the window after results.
    int insiders =
        static_cast<int>(rng::below(rng::hash(rng::key(in.symbol), static_cast<std::uint64_t>(e.date)), 5));
    // Adds 0 to 4 Form 4 filings on consecutive days from ten days after results, each reporting a
    // transaction two days before its filing.
    for (int k = 0; k < insiders; ++k)
      all.push_back({e.date + 10 + k, "4", "Statement of changes in beneficial ownership", e.date + 8 + k});
  }
  int year = civil_from_days(today).year;
  // Proxy statements (March 20 plus a per-symbol offset) and 13G amendments (February 10) are
  // added for the previous and current year.
  for (int y = year - 1; y <= year; ++y) {
    all.push_back(
        {days_from_civil(y, 3, 20) + static_cast<Day>(rng::below(rng::key(in.symbol + "proxy"), 20)),
         "DEF 14A", "Definitive proxy statement", 0});
    all.push_back({days_from_civil(y, 2, 10), "SC 13G/A", "Amended statement of beneficial ownership", 0});
  }
  // Future filings are dropped and the rest ordered newest first. The stable sort keeps generation
  // order within one day.
  std::erase_if(all, [today](const Filing& f) { return f.date > today; });
  std::stable_sort(all.begin(), all.end(), [](const Filing& a, const Filing& b) { return a.date > b.date; });
  Json out = Json::array();
  long long id = static_cast<long long>(cik(in));
  for (std::size_t k = 0; k < all.size() && k < limit; ++k) {
    const Filing& f = all[k];
    Civil c = civil_from_days(f.date);
    char accession[32];
    // Builds the accession number from the pseudo identifier, the two-digit year and a per-filing
    // draw of at least 1000.
    std::snprintf(
        accession, sizeof accession, "%010lld-%02d-%06d", id, c.year % 100,
        static_cast<int>(rng::below(
            rng::hash(static_cast<std::uint64_t>(id), static_cast<std::uint64_t>(f.date), k), 900000)) +
            1000);
    Json j{
        {"form", f.form},
        {"description", f.description},
        {"filedDate", format::date(f.date)},
        {"accessionNo", accession},
        // The regulator's list of the company's filings of that form (the simulated documents have no copy).
        {"fileUrl",
         "https://www.sec.gov/cgi-bin/browse-edgar?action=getcompany&CIK=" + in.symbol + "&type=" + f.form}};
    j["reportDate"] = f.report ? Json(format::date(f.report)) : Json(nullptr);
    out.push_back(std::move(j));
  }
  return out;
}

// Covers S&P 500 members' reports from seven days before this week's Monday to eleven days after
// it. Rows are sorted by date, with equal dates kept in member order, and epsActual is set only
// after release.
Json earnings_calendar(MarketService& market, Seconds now) {
  Day today = day_of(now);
  Day monday = today - (iso_weekday(today) - 1);
  // On Saturday or Sunday the window moves to the coming week.
  if (iso_weekday(today) >= 6) monday += 7;
  Json out = Json::array();
  std::vector<std::pair<Day, Json>> rows;
  for (const Instrument* in : market.members(Board::sp500)) {
    for (const auto& e : reports(*in, monday - 7, monday + 11)) {
      Quarter q = quarter(*in, e);
      const Schedule& sch = market.schedule(*in);
      Seconds released = e.before_open ? sch.day(sch.on_or_before(e.date)).pre_open
                                       : sch.day(sch.on_or_before(e.date)).close;
      double estimate = eps_estimate(market, *in, q, now);
      Json j{{"symbol", in->symbol},
             {"name", in->name},
             {"date", format::date(e.date)},
             {"time", e.before_open ? "Before Market Open" : "After Market Close"},
             {"epsEstimate", format::fixed(estimate, 2)}};
      j["epsActual"] = released <= now ? Json(format::fixed(q.eps, 2)) : Json(nullptr);
      rows.emplace_back(e.date, std::move(j));
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [day, j] : rows) out.push_back(std::move(j));
  return out;
}

Json dividend_calendar(MarketService& market, Seconds now) {
  Day today = day_of(now);
  std::vector<std::pair<Day, Json>> rows;
  for (const Instrument* in : market.members(Board::sp500)) {
    if (dividend_yield_reference(*in) <= 0) continue;
    // For each payer, scans from one month back to three ahead and draws ex-dates the same way as
    // fundamentals. It keeps those from a week before today to 90 days after.
    for (Day month = add_months(today, -1); month <= add_months(today, 3); month = add_months(month, 1)) {
      Civil c = civil_from_days(month);
      if (c.month % 3 != 2) continue;
      Day d =
          days_from_civil(c.year, c.month, 8 + static_cast<unsigned>(rng::below(rng::key(in->symbol), 12)));
      while (is_weekend(d)) ++d;
      if (d < today - 7 || d > today + 90) continue;
      double amount = quarterly_dividend(*in, d);
      // The yield annualises the quarterly amount over yesterday's engine close.
      double price = market.engine().close_of(market.index(*in), today - 1);
      rows.emplace_back(d, Json{{"symbol", in->symbol},
                                {"companyName", in->name},
                                {"exDate", format::date(d)},
                                {"payDate", format::date(d + 14)},
                                {"amount", format::fixed(amount, 4)},
                                {"yield", format::fixed(amount * 4 / price * 100, 2)},
                                {"frequency", 4}});
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json list = Json::array();
  for (auto& [d, j] : rows) list.push_back(std::move(j));
  return Json{{"dividends", list}, {"asOf", format::iso(now)}};
}

}  // namespace vexa::server::market::company
