/*
 * Assembles three dashboard payloads: macro (yield curve, FX, commodities, volatility, crypto),
 * energy (spot prices plus weekly petroleum and gas-storage reports) and on-chain activity. Price
 * tiles come from live quotes through tile. The weekly report figures come from weekly, a seeded
 * series keyed by a name and a day, so the same week always yields the same numbers. On-chain
 * figures combine quotes with hashes of time buckets or days, so they stay fixed within each
 * bucket and change between buckets.
 */
#include "market/data/panels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "market/data/dashboard.hpp"
#include "market/data/format.hpp"
#include "market/data/quotes.hpp"
#include "market/sim/rng.hpp"

namespace vexa::server::market::panels {
namespace {

// The last five daily closes, oldest first.
Json spark(MarketService& market, const Instrument& in, Seconds now) {
  // Asks for ten days of daily bars and keeps at most the last five closes. If fewer bars come
  // back, all of them are kept.
  Day today = day_of(now);
  auto bars = market.engine().daily(market.index(in), today - 10, today, now);
  Json out = Json::array();
  std::size_t from = bars.size() > 5 ? bars.size() - 5 : 0;
  for (std::size_t k = from; k < bars.size(); ++k) out.push_back(format::price(bars[k].close));
  return out;
}

Json tile(MarketService& market, Seconds now, const char* symbol, const char* label, const char* unit,
          bool day24 = false) {
  const Instrument* in = market.catalogue().find(symbol);
  Quote q = market.quote(*in, now);
  Json j{{"symbol", symbol},
         {"label", label},
         {"price", format::price(q.snap.price)},
         {"spark5d", spark(market, *in, now)}};
  // Crypto tiles label the change as 24-hour; the unit key is written only when a unit is given.
  j[day24 ? "changePct24h" : "changePct"] = quotes::change_percent(q);
  if (unit) j["unit"] = unit;
  return j;
}

// Friday of the last completed report week.
Day week_ended(Day today) {
  // With ISO weekday numbering (Monday 1 to Sunday 7), (weekday + 2) % 7 is zero on Friday, so
  // friday is the latest Friday on or before today. From Monday to Wednesday, this week's reports
  // are not out yet, so the function steps back one more week. On a Wednesday, for example, it
  // returns the Friday twelve days earlier; on a Thursday, the Friday six days earlier.
  Day friday = today - (iso_weekday(today) + 2) % 7;
  // Reports come out on Wednesday (petroleum) and Thursday (gas) for the week that ended the Friday before.
  return iso_weekday(today) <= 3 ? friday - 7 : friday;
}

// A weekly series with a yearly cycle and a random walk: `level` + `amplitude` x seasonal + noise.
double weekly(const char* name, Day week, double level, double amplitude, double peak_day_of_year,
              double noise) {
  // The seasonal term is a cosine of the day of the year, peaking at peak_day_of_year. For stored
  // gas, day 310 gives 2800 + 900 = 3700 before noise, and about half a year away gives 1900.
  std::uint64_t key = rng::key(name);
  double doy = static_cast<double>(week - days_from_civil(civil_from_days(week).year, 1, 1));
  double season = std::cos((doy - peak_day_of_year) / 365.25 * 2 * 3.141592653589793);
  // The noise sums 26 normal draws, one per seven-day index back from this week's, weighted from 1
  // down to 1/26. Consecutive weeks share 25 draws, so the series drifts smoothly instead of
  // jumping.
  double walk = 0;
  for (int k = 0; k < 26; ++k)
    walk += noise * rng::normal(rng::hash(key, static_cast<std::uint64_t>(week / 7 - k))) * (1 - k / 26.0);
  return level + amplitude * season + walk;
}

// The regional shares used by energy add up to 1.00. The lower-48 total therefore swings around
// 2800 ± 900, but each region seeds its own walk by name, so the regions do not move in lockstep.
double stored_gas(const char* region, Day week, double share) {
  // Lower-48 storage: fullest in early November, emptiest in late March.
  return share * weekly(region, week, 2800, 900, 310, 25);
}

}  // namespace

Json macro(MarketService& market, Seconds now) {
  Json curve = dashboard::treasury_yields(market, now);
  Json tenors = Json::array();
  const std::pair<const char*, const char*> ids[] = {
      {"3M", "DGS3MO"}, {"2Y", "DGS2"}, {"5Y", "DGS5"}, {"10Y", "DGS10"}, {"30Y", "DGS30"}};
  // Only maturities listed in ids are kept, in the curve's own order, each tagged with its series
  // id. Any other tenor is dropped.
  for (const auto& y : curve["yields"])
    for (auto [label, id] : ids)
      if (y["maturity"] == label)
        tenors.push_back({{"label", label}, {"seriesId", id}, {"yield", y["rate"]}});
  // The bond market's volatility gauge, from the realised swings of the 10-year yield.
  const Instrument* tnx = market.catalogue().find("^TNX");
  Day today = day_of(now);
  auto bars = market.engine().daily(market.index(*tnx), today - 45, today, now);
  // Root mean square of up to the last 20 daily changes in the 10-year yield before index end,
  // times 100 to turn percent into basis points. The loop starts at index 1 or later, so bars[k -
  // 1] always exists. With fewer than two bars, the function returns 0.
  auto realised = [&](std::size_t end) {
    double s = 0;
    int n = 0;
    for (std::size_t k = end > 20 ? end - 20 : 1; k < end; ++k, ++n)
      s += std::pow(bars[k].close - bars[k - 1].close, 2);
    return n ? std::sqrt(s / n) * 100 : 0.0;
  };
  // The gauge is 40 + 12 × realised. For example, typical daily swings of 0.05 give 5 bp and a
  // level of 100. move_before drops the latest bar, and it is never below 40, so the percentage
  // change below never divides by zero.
  double move_now = 40 + 12 * realised(bars.size()),
         move_before = 40 + 12 * realised(bars.size() > 1 ? bars.size() - 1 : 1);
  Quote vix = market.quote(*market.catalogue().find("^VIX"), now);
  return Json{
      {"asOf", format::iso(now)},
      {"yieldCurve",
       {{"tenors", tenors}, {"spread2s10s", curve["spread2Y10Y"]}, {"inverted", curve["isInverted"]}}},
      {"fx",
       {tile(market, now, "EURUSD=X", "EUR/USD", nullptr), tile(market, now, "USDJPY=X", "USD/JPY", nullptr),
        tile(market, now, "GBPUSD=X", "GBP/USD", nullptr), tile(market, now, "USDCNY=X", "USD/CNY", nullptr),
        tile(market, now, "DX-Y.NYB", "DXY", nullptr)}},
      {"commodities",
       {tile(market, now, "GC=F", "Gold", "$/oz"), tile(market, now, "CL=F", "WTI", "$/bbl"),
        tile(market, now, "BZ=F", "Brent", "$/bbl"), tile(market, now, "HG=F", "Copper", "$/lb"),
        tile(market, now, "NG=F", "Nat Gas", "$/MMBtu")}},
      {"vol",
       {{"vix", {{"price", format::fixed(vix.snap.price, 2)}, {"changePct", quotes::change_percent(vix)}}},
        {"move",
         {{"price", format::fixed(move_now, 2)},
          {"changePct", format::fixed((move_now / move_before - 1) * 100, 2)}}}}},
      {"crypto",
       {tile(market, now, "BTC-USD", "Bitcoin", nullptr, true),
        tile(market, now, "ETH-USD", "Ether", nullptr, true),
        tile(market, now, "SOL-USD", "Solana", nullptr, true)}},
      {"simulated", true}};
}

Json energy(MarketService& market, Seconds now) {
  Day today = day_of(now);
  Day week = week_ended(today);
  const Instrument* wti = market.catalogue().find("CL=F");
  // Crude stocks build when prices fall and draw when they rise.
  auto crude = [&](Day w) {
    double base = weekly("crude", w, 430000, 12000, 200, 2500);
    double price = market.engine().close_of(market.index(*wti), w);
    // Each dollar of WTI above 65 at that week's close removes 900 K bbl from the seasonal base. A
    // close at 75 takes off 9000; a close at 60 adds 4500.
    return base - 900 * (price - 65);
  };
  struct Series {
    const char* id;
    const char* label;
    const char* unit;
    double level, amplitude, peak, noise;
  } petroleum[] = {{"WCESTUS1", "Crude oil stocks (ex-SPR)", "K bbl", 0, 0, 0, 0},
                   {"WGTSTUS1", "Gasoline stocks", "K bbl", 232000, 12000, 60, 1800},
                   {"WDISTUS1", "Distillate stocks", "K bbl", 118000, 8000, 300, 1500},
                   {"WPULEUS3", "Refinery utilisation", "%", 89, 4, 200, 0.8},
                   {"WCRFPUS2", "Crude production", "K b/d", 13450, 80, 250, 40}};
  Json series = Json::array();
  for (const auto& s : petroleum) {
    auto value = [&](Day w) {
      // A level of zero marks the crude row, which uses the price-linked crude lambda instead of a
      // plain weekly series.
      return s.level == 0 ? crude(w) : weekly(s.id, w, s.level, s.amplitude, s.peak, s.noise);
    };
    double v = value(week), prev = value(week - 7);
    Json history = Json::array();
    // Twelve weekly values, oldest first, ending at the report week itself.
    for (int k = 11; k >= 0; --k) history.push_back(format::fixed(value(week - 7 * k), 1));
    series.push_back({{"id", s.id},
                      {"label", s.label},
                      {"value", format::fixed(v, 1)},
                      {"unit", s.unit},
                      {"wowDelta", format::fixed(v - prev, 1)},
                      {"wowDeltaPct", format::fixed((v - prev) / prev * 100, 2)},
                      {"history12w", history}});
  }
  struct Region {
    const char* id;
    const char* label;
    double share;
  } regions[] = {{"east", "East", 0.22},
                 {"midwest", "Midwest", 0.27},
                 {"mountain", "Mountain", 0.07},
                 {"pacific", "Pacific", 0.08},
                 {"south_central", "South Central", 0.36}};
  auto average5 = [&](const char* region, Day w, double share) {
    double s = 0;
    // Steps back 364 days, exactly 52 weeks, so each of the five earlier samples lands on the same
    // weekday as the report week.
    for (int y = 1; y <= 5; ++y) s += stored_gas(region, w - 364 * y, share);
    return s / 5;
  };
  Json region_list = Json::array();
  double total = 0, total_prev = 0, total_avg = 0;
  for (const auto& r : regions) {
    double v = stored_gas(r.id, week, r.share), prev = stored_gas(r.id, week - 7, r.share),
           avg = average5(r.id, week, r.share);
    total += v;
    total_prev += prev;
    total_avg += avg;
    Json history = Json::array();
    for (int k = 51; k >= 0; --k)
      history.push_back(format::fixed(stored_gas(r.id, week - 7 * k, r.share), 0));
    region_list.push_back({{"id", r.id},
                           {"label", r.label},
                           {"stocks", format::fixed(v, 0)},
                           {"wowDelta", format::fixed(v - prev, 0)},
                           {"fiveYearAvg", format::fixed(avg, 0)},
                           {"history52w", history}});
  }
  return Json{
      {"asOf", format::iso(now)},
      {"spots",
       {tile(market, now, "CL=F", "WTI Crude", "$/bbl"), tile(market, now, "BZ=F", "Brent Crude", "$/bbl"),
        tile(market, now, "NG=F", "Henry Hub Gas", "$/MMBtu"),
        tile(market, now, "RB=F", "RBOB Gasoline", "$/gal"),
        tile(market, now, "HO=F", "Heating Oil", "$/gal")}},
      {"petroleum", {{"weekEnded", format::date(week)}, {"series", series}}},
      {"natgas",
       {{"weekEnded", format::date(week)},
        {"lower48",
         {{"stocks", format::fixed(total, 0)},
          {"wowDelta", format::fixed(total - total_prev, 0)},
          {"fiveYearAvg", format::fixed(total_avg, 0)}}},
        {"regions", region_list}}},
      {"vendor_fallback", false},
      {"simulated", true}};
}

Json onchain(MarketService& market, Seconds now) {
  auto price = [&](const char* symbol) {
    return market.quote(*market.catalogue().find(symbol), now).snap.price;
  };
  auto week_ago = [&](const char* symbol) {
    return market.engine().price_at(market.index(*market.catalogue().find(symbol)), now - 7 * 86400);
  };
  // Gas follows activity: busier (more volatile) markets pay more.
  std::uint64_t slot = rng::hash(0x6a5, static_cast<std::uint64_t>(now / 300));
  Quote eth = market.quote(*market.catalogue().find("ETH-USD"), now);
  double busy = 1 + 8 * std::abs(quotes::change_percent(eth)) / 100;
  // slot hashes the five-minute bucket now / 300, so gas prices hold steady within a bucket. busy
  // scales them with ETH's move: a 2.5% day gives 1 + 8 × 0.025 = 1.2, so a standard price of 6 to
  // 16 becomes 7.2 to 19.2. The result is floored at 0.5.
  double standard = std::max(0.5, (6 + 10 * rng::uniform(slot)) * busy);
  double base_fee = standard * 0.8;
  double burn = base_fee * 1.2;  // ETH burnt per day scales with the base fee
  // Daily supply change falls as the burn rises. A standard price of 10 gives a base fee of 8 and
  // a burn of 9.6, so 2600 − 1344 = 1256 before noise. Without noise, supply turns deflationary
  // once the standard price passes about 19.4.
  double change24 = 2600 - burn * 140 + 200 * rng::normal(rng::hash(slot, 1));
  Day today = day_of(now);
  // Supply grows by 0.9 × 800 = 720 per day after a fixed reference day, and shrinks by the same
  // rate for days before it.
  double supply = 120'700'000 + 0.9 * static_cast<double>(today - days_from_civil(2025, 6, 30)) * 800;
  double btc = 0, total = 0;
  // Market cap is circulating supply times price for every coin on the crypto board; btc keeps
  // Bitcoin's share of that total for the dominance figure.
  for (const Quote& q : *market.board(Board::crypto, now)) {
    double cap = q.instrument->circulating * q.snap.price;
    total += cap;
    if (q.instrument->symbol == "BTC-USD") btc = cap;
  }
  struct Chain {
    const char* name;
    const char* token;
    double tvl_per_token_usd;  // TVL at the reference price, in billions
  } chains[] = {{"Ethereum", "ETH-USD", 62},  {"Solana", "SOL-USD", 9.5},     {"Tron", "TRX-USD", 4.8},
                {"BSC", "BNB-USD", 5.6},      {"Bitcoin", "BTC-USD", 6.2},    {"Base", "ETH-USD", 3.9},
                {"Arbitrum", "ARB-USD", 2.8}, {"Avalanche", "AVAX-USD", 1.5}, {"Sui", "SUI-USD", 1.9},
                {"Polygon", "POL-USD", 0.8},  {"Optimism", "OP-USD", 0.4},    {"Aptos", "APT-USD", 0.9}};
  Json chain_list = Json::array();
  for (const auto& c : chains) {
    const Instrument* token = market.catalogue().find(c.token);
    // The ratio compares the current price, and the price a week earlier, to the instrument's
    // reference price. Forty percent of the TVL is fixed and sixty percent moves with the token.
    // For example, ETH at 1.1× reference gives 62e9 × 1.06 = 65.72e9. Base and Ethereum both
    // follow ETH-USD.
    double ratio = price(c.token) / token->price, before = week_ago(c.token) / token->price;
    double tvl = c.tvl_per_token_usd * 1e9 * (0.4 + 0.6 * ratio);
    double tvl_before = c.tvl_per_token_usd * 1e9 * (0.4 + 0.6 * before);
    std::string symbol = c.token;
    // The token symbol is the part before the first dash, so "ETH-USD" becomes "ETH".
    chain_list.push_back({{"name", c.name},
                          {"tvl", format::whole(tvl)},
                          {"change7dPct", format::fixed((tvl / tvl_before - 1) * 100, 2)},
                          {"tokenSymbol", symbol.substr(0, symbol.find('-'))}});
  }
  struct Protocol {
    const char* name;
    const char* category;
    double revenue_m;
    double tvl_b;
  } protocols[] = {{"Hyperliquid", "Derivatives", 2.9, 2.1},
                   {"Lido", "Liquid Staking", 2.4, 24},
                   {"Aave", "Lending", 1.6, 26},
                   {"Uniswap", "Dexes", 1.9, 5.2},
                   {"Ethena", "Basis Trading", 1.1, 5.6},
                   {"Pendle", "Yield", 0.45, 4.4},
                   {"Jupiter", "Dexes", 0.7, 2.6},
                   {"Raydium", "Dexes", 0.6, 1.9},
                   {"PancakeSwap", "Dexes", 0.55, 1.8},
                   {"Curve", "Dexes", 0.12, 2.1},
                   {"Sky", "CDP", 0.8, 6.5},
                   {"EigenLayer", "Restaking", 0.2, 11}};
  double crypto_move = 1 + quotes::change_percent(eth) / 100;
  Json protocol_list = Json::array();
  for (const auto& p : protocols) {
    std::uint64_t key = rng::hash(rng::key(p.name), static_cast<std::uint64_t>(today));
    // Daily revenue is the table figure times a factor of 0.8 to 1.2, seeded by name and day,
    // times ETH's day move. For example, Aave with a draw of 0.5 on a +3% day gives 1.6e6 × 1.0 ×
    // 1.03 = 1.648e6. The seven-day figure is seven such days times another factor of 0.9 to 1.1.
    double day = p.revenue_m * 1e6 * (0.8 + 0.4 * rng::uniform(key)) * crypto_move;
    protocol_list.push_back(
        {{"name", p.name},
         {"category", p.category},
         {"revenue24h", format::whole(day)},
         {"revenue7d", format::whole(day * 7 * (0.9 + 0.2 * rng::uniform(rng::mix(key))))},
         {"tvl", format::whole(p.tvl_b * 1e9 * crypto_move)}});
  }
  Json stablecoins = Json::array();
  for (auto [symbol, name, scale] : {std::tuple{"USDT", "Tether", 900.0},
                                     {"USDC", "USD Coin", 600.0},
                                     {"USDE", "Ethena USDe", 150.0},
                                     {"DAI", "Dai", 60.0},
                                     {"PYUSD", "PayPal USD", 20.0}}) {
    Json flows = Json::array();
    // Seven daily nets, oldest first, each scale × 1e6 × (0.15 + a normal draw seeded by symbol
    // and day). The mean is therefore a small net mint, for example 135e6 per day for USDT.
    for (Day d = today - 6; d <= today; ++d)
      flows.push_back(
          {{"date", format::date(d)},
           {"net", format::whole(
                       scale * 1e6 *
                       (0.15 + rng::normal(rng::hash(rng::key(symbol), static_cast<std::uint64_t>(d)))))}});
    stablecoins.push_back({{"symbol", symbol}, {"name", name}, {"mintBurn7d", flows}});
  }
  Json whales = Json::array();
  for (int k = 0; k < 8; ++k) {
    // Eight transfers per ten-minute bucket, stamped 420 seconds apart going back from now, in
    // milliseconds. Their assets cycle through BTC, ETH and USDT, and their values lie between 5e6
    // and 85e6.
    std::uint64_t key =
        rng::hash(0x3a1e, static_cast<std::uint64_t>(now / 600), static_cast<std::uint64_t>(k));
    char hash[70];
    // Two 64-bit values give "0x" plus 32 hex digits, which fits easily in the 70-byte buffer.
    std::snprintf(hash, sizeof hash, "0x%016llx%016llx", static_cast<unsigned long long>(key),
                  static_cast<unsigned long long>(rng::mix(key)));
    whales.push_back({{"hash", hash},
                      {"asset", k % 3 == 0   ? "BTC"
                                : k % 3 == 1 ? "ETH"
                                             : "USDT"},
                      {"valueUsd", format::whole(5e6 + 80e6 * rng::uniform(rng::hash(key, 1)))},
                      {"ts", (now - k * 420) * 1000}});
  }
  return Json{{"asOf", format::iso(now)},
              {"eth",
               {{"gas",
                 {{"fast", format::fixed(standard * 1.3, 1)},
                  {"standard", format::fixed(standard, 1)},
                  {"slow", format::fixed(standard * 0.8, 1)},
                  {"baseFee", format::fixed(base_fee, 2)}}},
                {"supply",
                 {{"total", format::whole(supply)},
                  {"change24h", format::fixed(change24, 1)},
                  {"isDeflationary", change24 < 0}}}}},
              {"btcDominance", format::fixed(btc / total * 100, 2)},
              {"chains", chain_list},
              {"protocols", protocol_list},
              {"stablecoins", stablecoins},
              {"whaleTxs", whales},
              {"simulated", true}};
}

}  // namespace vexa::server::market::panels
