// Exact decimals, position figures and the performance and risk arithmetic of the portfolio.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "portfolio/decimal.hpp"
#include "portfolio/performance.hpp"
#include "portfolio/risk.hpp"
#include "portfolio/rules.hpp"
#include "portfolio/valuation.hpp"

namespace vexa::server::portfolio {
namespace {

using nlohmann::json;

// Parses without checking, so every literal passed must be a valid Decimal.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// Accepted text is normalised: a plus sign and leading and trailing zeros vanish, and exponents
// are applied, so 2.5E-2 reads as 0.025. The finest unit is 0.00000001 and one step finer is
// refused; 10000000001 is past the bound. Huge exponents are refused without overflowing, except
// on a zero mantissa, which reads as 0.
TEST(PortfolioDecimal, ParsesWhatWasWrittenDigitForDigit) {
  struct Case {
    std::string text;
    std::optional<std::string> value;  // the decimal's own spelling; nothing when refused
  };
  const Case cases[] = {
      {"0", "0"},
      {"150", "150"},
      {"150.35", "150.35"},
      {"-0.5", "-0.5"},
      {"+2", "2"},
      {"0.00000001", "0.00000001"},
      {"1.50000000000", "1.5"},  // trailing zeros are not precision
      {"1e3", "1000"},
      {"2.5E-2", "0.025"},
      {"000123.4500", "123.45"},
      {"0.000000001", std::nullopt},  // finer than a unit
      {"1e308", std::nullopt},
      {"10000000001", std::nullopt},  // beyond the bound
      {"NaN", std::nullopt},
      {"inf", std::nullopt},
      {"0x10", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12abc", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"1e", std::nullopt},
      {"1e2147483647", std::nullopt},
      {"0.1e-2147483648", std::nullopt},
      {"0e999999", "0"},
  };
  for (const auto& c : cases) {
    auto d = Decimal::parse(c.text);
    ASSERT_EQ(d.has_value(), c.value.has_value()) << c.text;
    if (d) {
      EXPECT_EQ(d->text(), *c.value) << c.text;
    }
  }
}

// Arithmetic is exact in decimal, so 0.1 + 0.2 is 0.3. rounded(2) rounds half away from zero, and
// division gives eight places, so 1 / 3 is 0.33333333.
TEST(PortfolioDecimal, SumsAndProductsHaveNoBinaryRounding) {
  EXPECT_EQ((dec("0.1") + dec("0.2")).text(), "0.3");
  EXPECT_EQ((dec("0.1") * dec("3")).text(), "0.3");
  EXPECT_EQ((dec("19.99") * dec("3")).text(), "59.97");
  EXPECT_EQ((dec("1.005")).rounded(2).text(), "1.01");  // half away from zero, not 1.00 as binary gives
  EXPECT_EQ((dec("-1.005")).rounded(2).text(), "-1.01");
  EXPECT_EQ(Decimal::divide(dec("1"), dec("3")).text(), "0.33333333");
  // JSON numbers are read by their shortest spelling, the one the sender wrote.
  EXPECT_EQ(Decimal::from_json(json::parse("0.1"))->text(), "0.1");
  EXPECT_EQ(Decimal::from_json(json::parse("123456.789"))->text(), "123456.789");
  // A JSON string is accepted with the spaces around it trimmed, while booleans and values past
  // the bound are refused.
  EXPECT_EQ(Decimal::from_json(json::parse("\" 12.5 \""))->text(), "12.5");
  EXPECT_FALSE(Decimal::from_json(json::parse("true")));
  EXPECT_FALSE(Decimal::from_json(json::parse("1e308")));
  // from_double gives the shortest spelling of the double, 187.43, rather than its binary
  // expansion.
  EXPECT_EQ(Decimal::from_double(187.43).text(), "187.43");
}

// read_amount's second argument says whether zero is refused. A negative is reported before size
// is checked, so -1e308 is negative rather than too_large. Text that is not a number, booleans and
// arrays all give not_a_number.
TEST(PortfolioRules, AmountsAreRefusedWithTheReason) {
  struct Case {
    json value;
    bool positive;
    std::optional<AmountProblem> problem;
  };
  const Case cases[] = {
      {10, true, std::nullopt},
      {0.5, true, std::nullopt},
      {"12.25", true, std::nullopt},
      {0, false, std::nullopt},
      {0, true, AmountProblem::not_positive},
      {-1, true, AmountProblem::negative},
      {-0.01, false, AmountProblem::negative},
      {1e308, true, AmountProblem::too_large},
      {-1e308, true, AmountProblem::negative},
      {"NaN", true, AmountProblem::not_a_number},
      {"ten", true, AmountProblem::not_a_number},
      {true, true, AmountProblem::not_a_number},
      {json::array(), true, AmountProblem::not_a_number},
      {0.000000001, true, AmountProblem::too_precise},
  };
  for (const auto& c : cases) {
    auto r = read_amount(c.value, c.positive);
    if (c.problem) {
      ASSERT_TRUE(std::holds_alternative<AmountProblem>(r)) << c.value;
      EXPECT_EQ(std::get<AmountProblem>(r), *c.problem) << c.value;
    } else {
      EXPECT_TRUE(std::holds_alternative<Decimal>(r)) << c.value;
    }
  }
}

// Dates up to tomorrow are accepted, but June 17 is refused when today is June 15. Impossible days
// and dates before 1900 are refused, an instant is cut to its date, and other layouts fail.
TEST(PortfolioRules, TradeDatesAreRealAndNotAfterTomorrow) {
  market::Day today = market::days_from_civil(2026, 6, 15);
  struct Case {
    std::string text;
    std::optional<std::string> date;
  };
  const Case cases[] = {
      {"2026-06-15", "2026-06-15"},
      {"2026-06-16", "2026-06-16"},  // already tomorrow east of UTC
      {"2026-06-17", std::nullopt},
      {"2024-02-29", "2024-02-29"},
      {"2025-02-29", std::nullopt},
      {"2025-13-40", std::nullopt},
      {"1899-12-31", std::nullopt},
      {"2026-06-01T10:00:00Z", "2026-06-01"},
      {"2026-06-01Tnoon", std::nullopt},
      {"15/06/2026", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = read_trade_date(c.text, today);
    ASSERT_EQ(std::holds_alternative<std::string>(r), c.date.has_value()) << c.text;
    if (c.date) {
      EXPECT_EQ(std::get<std::string>(r), *c.date);
    }
  }
}

// Value is quantity times price and cost is quantity times cost, each rounded to the cent; profit
// is their difference and percent is profit over cost. For 7 at 19.995, the value 139.965 rounds
// half away to 139.97 against a cost of 140, a loss of 0.03, or 0.03 / 140 = 0.0214%. For
// 0.00012345 the cost 7.407 becomes 7.41, so profit is 8.02 - 7.41 = 0.61.
TEST(PortfolioValuation, ValueCostAndProfitAgreeToTheCent) {
  struct Case {
    const char* quantity;
    const char* cost;
    const char* price;
    const char* value;
    const char* pl;
    double percent;
  };
  const Case cases[] = {
      {"10", "150", "187.43", "1874.3", "374.3", 24.95333333},
      {"3", "0.1", "0.1", "0.3", "0", 0},
      {"0.5", "0", "100", "50", "50", 0},  // no cost: the whole value is profit, no percent
      {"7", "20", "19.995", "139.97", "-0.03", -0.02142857},  // value rounds once, to the cent
      {"0.00012345", "60000", "65000", "8.02", "0.61", 8.23211876},
  };
  for (const auto& c : cases) {
    auto f = value_position(dec(c.quantity), dec(c.cost), dec(c.price));
    EXPECT_EQ(f.market_value.text(), c.value) << c.quantity << " x " << c.price;
    EXPECT_EQ(f.unrealized_pl.text(), c.pl) << c.quantity << " x " << c.price;
    EXPECT_EQ((f.market_value - f.unrealized_pl), f.cost);
    EXPECT_NEAR(f.unrealized_pl_percent, c.percent, 1e-6);
  }
}

// Prices by holding and day (day 1 is the first entry).
struct PriceTable {
  std::vector<std::vector<double>> prices;
  // Static and taking a void* context, so it fits the price callback that performance takes
  // alongside &table.
  static double of(const void* context, std::size_t h, market::Day day) {
    const auto& p = static_cast<const PriceTable*>(context)->prices[h];
    if (day < 1) return p.front();
    return p[std::min<std::size_t>(static_cast<std::size_t>(day - 1), p.size() - 1)];
  }
};

Trade trade(market::Day day, const char* quantity, const char* price, const char* fees = "0") {
  return Trade{day, dec(quantity), dec(price), dec(fees)};
}

TEST(PortfolioPerformance, QuantityOnADayUndoesTheLaterTrades) {
  // quantity_on starts from the current quantity and undoes each trade dated after the asked day.
  // On day 69, undoing the sale of 4 gives 10. On day 59, also undoing a purchase of 5 gives 5.
  // Before day 50, nothing is held.
  PositionHistory p{dec("6"), 100, {trade(50, "5", "10"), trade(60, "5", "11"), trade(70, "-4", "12")}};
  struct Case {
    market::Day day;
    const char* quantity;
  };
  const Case cases[] = {{49, "0"}, {50, "5"}, {59, "5"}, {60, "10"}, {69, "10"}, {70, "6"}, {200, "6"}};
  for (const auto& c : cases) EXPECT_EQ(quantity_on(p, c.day).text(), c.quantity) << c.day;
  // Without trades it is held from the day it was added.
  PositionHistory plain{dec("3"), 10, {}};
  EXPECT_EQ(quantity_on(plain, 9).text(), "0");
  EXPECT_EQ(quantity_on(plain, 10).text(), "3");
}

TEST(PortfolioPerformance, ValuesPerDayAndTheTwoReturns) {
  struct Case {
    std::string name;
    std::vector<PositionHistory> positions;
    std::vector<std::vector<double>> prices;
    market::Day from, to;
    std::vector<double> values;
    std::optional<double> twr, mwr;
  };
  // Returns are percentages. Values start on the first day something is held, so the holding added
  // on day 2 gives two points. In the sale case the fee of 1 on 500 held accounts for the whole
  // -0.2%. With nothing held there are no points and no returns.
  const Case cases[] = {
      // Money added before a rise: the holdings doubled (TWR), the money did less well (MWR).
      {"second purchase after the rise",
       {{dec("2"), 1, {trade(1, "1", "100"), trade(2, "1", "200")}}},
       {{100, 200, 200}}, 1, 3, {100, 400, 400}, 100, 52.7864045},
      // Up and back down: both flat, though the value doubled on the way.
      {"round trip", {{dec("2"), 1, {trade(1, "1", "100"), trade(3, "1", "100")}}}, {{100, 200, 100, 100}}, 1, 4,
       {100, 200, 200, 200}, 0, 0},
      // A holding without trades counts from the day it was added, at that day's close.
      {"added later", {{dec("3"), 2, {}}}, {{10, 10, 10}}, 1, 3, {30, 30}, 0, 0},
      // A sale takes money out; its fee is a cost.
      {"sale with a fee", {{dec("5"), 1, {trade(1, "10", "50"), trade(2, "-5", "50", "1")}}}, {{50, 50}}, 1, 2,
       {500, 250}, -0.2, -0.2},
      {"nothing held", {}, {}, 1, 3, {}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    PriceTable table{c.prices};
    Performance p = performance(c.positions, c.from, c.to, &table, &PriceTable::of);
    ASSERT_EQ(p.points.size(), c.values.size()) << c.name;
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(p.points[i].value, c.values[i]) << c.name;
    ASSERT_EQ(p.time_weighted_return.has_value(), c.twr.has_value()) << c.name;
    if (c.twr) {
      EXPECT_NEAR(*p.time_weighted_return, *c.twr, 1e-6) << c.name;
    }
    ASSERT_EQ(p.money_weighted_return.has_value(), c.mwr.has_value()) << c.name;
    if (c.mwr) {
      EXPECT_NEAR(*p.money_weighted_return, *c.mwr, 1e-5) << c.name;
    }
  }
}

TEST(PortfolioRisk, StatisticsOfSmallSeries) {
  // Daily returns are fractions: 100 to 110 is 0.1. max_drawdown is the largest fall from a peak
  // in percent, so 130 to 65 is 50. sample_stdev divides by n - 1.
  auto r = daily_returns({100, 110, 99});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0], 0.1, 1e-12);
  EXPECT_NEAR(r[1], -0.1, 1e-12);
  EXPECT_NEAR(max_drawdown({100, 120, 90, 130, 65}), 50, 1e-12);
  EXPECT_EQ(max_drawdown({100, 101, 102}), 0);
  EXPECT_NEAR(sample_stdev({1, 2, 3, 4}), std::sqrt(5.0 / 3), 1e-12);
  EXPECT_NEAR(correlation({1, 2, 3}, {2, 4, 6}), 1, 1e-12);
  EXPECT_EQ(correlation({1, 1, 1}, {2, 4, 6}), 0);  // a flat series correlates with nothing
}

// AAA's price is half the benchmark's every day, and it is the only holding with a quantity, so
// beta is 1, R² is 100 and alpha is 0. BBB moves exactly opposite, hence its correlation and beta
// of -1. The returns 0.1, -0.1 and 0.1 feed the annualised figures below; Sortino squares only the
// -0.1 but divides by all three returns. The fall from 110 to 99 is the 10% drawdown.
TEST(PortfolioRisk, APortfolioThatIsTheBenchmarkAndAHedge) {
  RiskInput in;
  in.dates = {"2026-01-05", "2026-01-06", "2026-01-07", "2026-01-08"};
  in.benchmark = {200, 220, 198, 217.8};
  in.holdings = {{"AAA", "Technology", 300, {100, 110, 99, 108.9}},
                 {"BBB", "", 100, {100, 90, 99, 89.1}}};
  in.quantities = {1, 0};  // BBB is held at no quantity: it shows in the matrix, not in the value
  RiskFigures f = risk(in);
  EXPECT_NEAR(f.beta, 1, 1e-9);
  EXPECT_NEAR(f.r_squared, 100, 1e-9);
  EXPECT_NEAR(f.alpha, 0, 1e-9);
  EXPECT_NEAR(f.max_drawdown, 10, 1e-9);
  double m = (0.1 - 0.1 + 0.1) / 3;
  double sd = std::sqrt((2 * std::pow(0.1 - m, 2) + std::pow(-0.1 - m, 2)) / 2);
  EXPECT_NEAR(f.volatility, sd * std::sqrt(252) * 100, 1e-9);
  EXPECT_NEAR(f.sharpe, m / sd * std::sqrt(252), 1e-9);
  EXPECT_NEAR(f.sortino, m * 252 / (std::sqrt(0.01 / 3) * std::sqrt(252)), 1e-9);
  EXPECT_NEAR(f.treynor, m * 252 * 100, 1e-9);
  ASSERT_EQ(f.correlation_symbols, (std::vector<std::string>{"AAA", "BBB"}));
  EXPECT_NEAR(f.correlation[0][1], -1, 1e-9);
  EXPECT_EQ(f.correlation[1][1], 1);
  ASSERT_EQ(f.comparison.size(), 4u);
  // The comparison rebases both series to 100: 108.9 for AAA, and 217.8 / 200 * 100 for the
  // benchmark.
  EXPECT_NEAR(f.comparison[3].portfolio, 108.9, 1e-9);
  EXPECT_NEAR(f.comparison[3].benchmark, 108.9, 1e-9);
  ASSERT_EQ(f.holdings.size(), 2u);
  // Weights come from each holding's value field, so 300 of 400 is 75%, and an empty sector is
  // grouped as Unknown.
  EXPECT_NEAR(f.holdings[0].weight, 75, 1e-9);
  EXPECT_NEAR(f.holdings[1].beta, -1, 1e-9);
  ASSERT_EQ(f.sectors.size(), 2u);
  EXPECT_EQ(f.sectors[0].sector, "Technology");
  EXPECT_NEAR(f.sectors[0].weight, 75, 1e-9);
  EXPECT_EQ(f.sectors[1].sector, "Unknown");
  EXPECT_EQ(f.sectors[1].value, 100);
}

}  // namespace
}  // namespace vexa::server::portfolio
