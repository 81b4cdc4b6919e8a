/*
 * Checks the embedded instrument catalogue. It tests that each asset class is present in the
 * expected numbers, that exchanges carry holidays, and that user spellings resolve to catalogue
 * symbols. It also tests that cross rates agree with their dollar legs and that a bad source file
 * is reported by name. catalogue() loads the catalogue once, and every test reads that shared
 * copy.
 */
#include <gtest/gtest.h>

#include <set>

#include "market/catalogue/catalogue.hpp"
#include "market/catalogue/embedded_catalogue.hpp"

namespace vexa::server::market {
namespace {

const Catalogue& catalogue() {
  static const Catalogue cat = Catalogue::load_embedded().value();
  return cat;
}

TEST(Catalogue, HoldsEveryPartOfTheMarket) {
  // Each bool or comparison adds 0 or 1, so these sums count members.
  std::size_t sp500 = 0, crypto = 0, forex = 0, commodities = 0, ibex = 0, indices = 0, funds = 0;
  std::set<std::string> sectors;
  for (const auto& in : catalogue().instruments()) {
    sp500 += in.sp500;
    crypto += in.kind == Kind::crypto;
    forex += in.kind == Kind::forex;
    commodities += in.kind == Kind::commodity;
    indices += in.kind == Kind::index;
    funds += in.kind == Kind::fund;
    // An instrument lists the indices it belongs to, and IBEX35 membership is counted across those
    // lists.
    for (const auto& i : in.indices) ibex += i == "IBEX35";
    if (in.sp500) sectors.insert(in.sector);
    EXPECT_GT(in.price, 0) << in.symbol;
    EXPECT_NE(catalogue().exchange(in.exchange), nullptr) << in.symbol;
    if (in.kind == Kind::stock) {
      // Only stocks must have a positive share count.
      EXPECT_GT(in.shares, 0) << in.symbol;
    }
  }
  EXPECT_GE(sp500, 495u);
  EXPECT_EQ(crypto, 100u);
  EXPECT_EQ(ibex, 35u);
  EXPECT_GE(forex, 28u);
  EXPECT_GE(commodities, 20u);
  EXPECT_GE(indices, 25u);
  EXPECT_GE(funds, 40u);
  // Sectors are collected from S&P 500 members only, and there must be 11 of them.
  EXPECT_EQ(sectors.size(), 11u);
}

TEST(Catalogue, ExchangesHaveHolidayCalendars) {
  for (const auto& x : catalogue().exchanges()) {
    if (x.code == "CRYPTO") continue;
    // Every exchange except CRYPTO must have at least one holiday in each year of this range.
    for (int year = 2025; year <= 2028; ++year) {
      Day from = days_from_civil(year, 1, 1), to = days_from_civil(year, 12, 31);
      // lower_bound finds the first holiday on or after the year's first day. It must exist and
      // fall no later than the year's last day.
      auto first = x.holidays.lower_bound(from);
      EXPECT_TRUE(first != x.holidays.end() && first->first <= to) << x.code << " " << year;
    }
  }
  EXPECT_EQ(catalogue().regions().size(), 4u);
}

TEST(Catalogue, ResolvesTheSpellingsUsersAndViewsSend) {
  struct Case {
    const char* text;
    std::optional<AssetClass> hint;
    const char* expected;  // nullptr: not found
  } cases[] = {
      {"aapl", std::nullopt, "AAPL"},
      {"AAPL.US", std::nullopt, "AAPL"},
      {"BRK-B", std::nullopt, "BRK.B"},
      {"SAP.DE", std::nullopt, "SAP.XETRA"},
      {" itx.mc ", std::nullopt, "ITX.MC"},
      {"^GSPC", std::nullopt, "^GSPC"},
      {"btc", std::nullopt, "BTC-USD"},
      {"BTC/USDT", std::nullopt, "BTC-USD"},
      {"ETHUSD", std::nullopt, "ETH-USD"},
      {"X:SOLUSD", std::nullopt, "SOL-USD"},
      {"USDT", AssetClass::crypto, "USDT-USD"},
      {"EURUSD", std::nullopt, "EURUSD=X"},
      {"EUR/USD", std::nullopt, "EURUSD=X"},
      {"C:USDJPY", std::nullopt, "USDJPY=X"},
      {"gc", std::nullopt, "GC=F"},
      {"CL=F", std::nullopt, "CL=F"},
      {"S", AssetClass::crypto, "S-USD"},
      {"S", AssetClass::stock, nullptr},
      {"AAPL", AssetClass::crypto, nullptr},
      {"ZZZZQ", std::nullopt, nullptr},
      {"", std::nullopt, nullptr},
  };
  // A hint limits the match to one asset class. S is found as a crypto but not as a stock, and
  // AAPL is not found as a crypto.
  for (const auto& c : cases) {
    const Instrument* in = catalogue().resolve(c.text, c.hint);
    if (c.expected == nullptr) {
      EXPECT_EQ(in, nullptr) << c.text;
    } else {
      ASSERT_NE(in, nullptr) << c.text;
      EXPECT_EQ(in->symbol, c.expected) << c.text;
    }
  }
}

TEST(Catalogue, CrossRatesFollowFromTheDollarLegs) {
  const Instrument* eurusd = catalogue().find("EURUSD=X");
  const Instrument* usdjpy = catalogue().find("USDJPY=X");
  const Instrument* eurjpy = catalogue().find("EURJPY=X");
  ASSERT_TRUE(eurusd && usdjpy && eurjpy);
  // The EURJPY catalogue price must equal EURUSD times USDJPY to within 1e-9.
  EXPECT_NEAR(eurjpy->price, eurusd->price * usdjpy->price, 1e-9);
}

TEST(Catalogue, LoadErrorsNameTheFile) {
  auto broken = Catalogue::load([](std::string_view name) -> util::Result<std::string> {
    // Replaces sp500.csv with a single row whose exchange, MOON, is not in the catalogue. Every
    // other file comes from the embedded set.
    if (name == "sp500.csv") return std::string("symbol,name,sector,exchange,price,market_cap_bn\nAAPL,Apple,Technology,MOON,1,1\n");
    auto text = embedded_catalogue_file(name);
    if (!text) return util::Error{"missing"};
    return std::string(*text);
  });
  ASSERT_FALSE(broken);
  // The error message must name both the file and the bad value.
  EXPECT_NE(broken.error().message.find("sp500.csv"), std::string::npos);
  EXPECT_NE(broken.error().message.find("MOON"), std::string::npos);
}

}  // namespace
}  // namespace vexa::server::market
