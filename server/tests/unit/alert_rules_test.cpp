// When rules and price alerts fire, and what a threshold or memo may be.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "alerts/rules.hpp"

namespace vexa::server::alerts {
namespace {

TEST(AlertRules, EachOperatorFiresOnlyOnItsSideOfTheThreshold) {
  struct Case {
    Operator op;
    double threshold;
    std::optional<double> previous;
    double price;
    double change;
    bool fires;
  };
  const std::optional<double> none;
  // gt and lt are strict, so a price equal to the threshold does not fire. For example, gt 200
  // fires at 200.01 but not at 200.
  const Case cases[] = {
      {Operator::gt, 200, none, 200.01, 0, true},
      {Operator::gt, 200, none, 200, 0, false},
      {Operator::lt, 200, none, 199.99, 0, true},
      {Operator::lt, 200, none, 200, 0, false},
      // A crossing needs a previous price on the other side; without one nothing has crossed yet.
      {Operator::crosses_up, 200, none, 201, 0, false},
      {Operator::crosses_up, 200, 199.99, 200, 0, true},
      {Operator::crosses_up, 200, 200, 201, 0, false},
      {Operator::crosses_up, 200, 201, 202, 0, false},
      {Operator::crosses_up, 200, 201, 199, 0, false},
      {Operator::crosses_dn, 200, 200.01, 200, 0, true},
      {Operator::crosses_dn, 200, none, 150, 0, false},
      {Operator::crosses_dn, 200, 199, 198, 0, false},
      {Operator::crosses_dn, 200, 199, 201, 0, false},
      // Day changes compare the percent, not the price.
      {Operator::change_gt, 2, none, 1, 2.5, true},
      {Operator::change_gt, 2, none, 1000, 2, false},
      {Operator::change_lt, -2, none, 1, -2.01, true},
      {Operator::change_lt, -2, none, 1, -1.99, false},
  };
  for (const auto& c : cases) {
    // Labels each failure with its case, because all cases share one test.
    SCOPED_TRACE(std::string(name(c.op)) + " " + std::to_string(c.threshold) + " at " + std::to_string(c.price));
    EXPECT_EQ(fires(c.op, c.threshold, Reading{c.price, c.change}, c.previous), c.fires);
  }
}

TEST(AlertRules, PriceAlertsHoldAtOrBeyondTheirLevel) {
  struct Case {
    Condition condition;
    double threshold;
    double price;
    double change;
    bool holds;
  };
  // Price conditions include the level itself, so above 200 holds at 200.
  const Case cases[] = {
      {Condition::above, 200, 200, 0, true},   {Condition::above, 200, 199.99, 0, false},
      {Condition::below, 200, 200, 0, true},   {Condition::below, 200, 200.01, 0, false},
      {Condition::change_pct_above, 3, 1, 3, true},  {Condition::change_pct_above, 3, 1, 2.9, false},
      {Condition::change_pct_below, 3, 1, -3, true}, {Condition::change_pct_below, 3, 1, 3, false},
      {Condition::change_pct_below, -3, 1, -3.5, true},  // the size counts, not the sign
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(name(c.condition)) + " " + std::to_string(c.threshold));
    EXPECT_EQ(holds(c.condition, c.threshold, Reading{c.price, c.change}), c.holds);
  }
}

TEST(AlertRules, ThresholdsAreFiniteNumbersInRange) {
  using nlohmann::json;
  struct Case {
    json value;
    bool percent;
    bool ok;
  };
  // Price thresholds must lie above 0 and at most 1e9. Percent thresholds may be negative but not
  // as large as 1000.5. Strings, null, booleans, infinity and NaN are all rejected.
  const Case cases[] = {
      {json(200.5), false, true},
      {json(1e9), false, true},
      {json(1e9 + 1), false, false},
      {json(0), false, false},
      {json(-5), false, false},
      {json(-5), true, true},
      {json(1000.5), true, false},
      {json("200"), false, false},
      {json(nullptr), false, false},
      {json(true), false, false},
      {json(std::numeric_limits<double>::infinity()), false, false},
      {json(std::numeric_limits<double>::quiet_NaN()), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump() + (c.percent ? " percent" : " price"));
    // read_threshold returns a double on success and something else on a problem, so the test only
    // checks which alternative came back.
    EXPECT_EQ(std::holds_alternative<double>(read_threshold(c.value, c.percent)), c.ok);
  }
}

TEST(AlertRules, MemosAreTrimmedAndBounded) {
  // Surrounding whitespace is trimmed, and a memo of only whitespace means no memo rather than an
  // error.
  EXPECT_EQ(std::get<std::optional<std::string>>(read_memo("  buy signal \t", 200)), "buy signal");
  EXPECT_EQ(std::get<std::optional<std::string>>(read_memo("   ", 200)), std::nullopt);
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xB1";  // 200 characters, 400 bytes
  // The limit counts characters, not bytes: 200 two-byte characters pass, and one more character
  // gives too_long.
  EXPECT_TRUE(std::holds_alternative<std::optional<std::string>>(read_memo(accents, 200)));
  EXPECT_EQ(std::get<MemoProblem>(read_memo(accents + "n", 200)), MemoProblem::too_long);
  EXPECT_EQ(std::get<MemoProblem>(read_memo("two\nlines", 200)), MemoProblem::control_character);
}

TEST(AlertRules, DescriptionsReadAsTheAppWordsThem) {
  // A whole number prints without decimals, 1.08526 rounds to 1.0853 and 98765.432 to 98765.43. A
  // memo follows an em dash.
  EXPECT_EQ(describe("AAPL", Operator::gt, 200, std::nullopt), "Alert when AAPL > $200");
  EXPECT_EQ(describe("EURUSD=X", Operator::crosses_dn, 1.08526, std::nullopt),
            "Alert when EURUSD=X crosses $1.0853 down");
  EXPECT_EQ(describe("TSLA", Operator::change_lt, -3.5, std::string("stop")), "Alert when TSLA day change < -3.5% \u2014 stop");
  EXPECT_EQ(describe("BTC-USD", Operator::crosses_up, 98765.432, std::nullopt), "Alert when BTC-USD crosses $98765.43 up");
}

}  // namespace
}  // namespace vexa::server::alerts
