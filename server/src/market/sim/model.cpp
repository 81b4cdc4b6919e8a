/*
 * Builds the simulated market's model from the catalogue, in an order each step depends on. First
 * come the factors: each names its parents, so a parent must be declared before any factor that
 * uses it. Then come the hidden dollar-value walks of floating currencies, followed by pegged
 * currencies, which reuse their anchor's value. Last, one series per instrument sets its loadings,
 * own sigma, drift and volume by kind, and forex pairs and the dollar index are built as
 * combinations of the currency values. Every random spread is keyed by the symbol's seed, so the
 * same catalogue always yields the same model.
 */
#include "market/sim/model.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "market/sim/rng.hpp"

namespace vexa::server::market {
namespace {

// Yearly volatility becomes daily by square-root-of-time: 24 percent a year gives 0.24 /
// sqrt(252), about 0.0151 a day.
constexpr double trading_days_per_year = 252;

double daily(double yearly_percent) { return yearly_percent / 100.0 / std::sqrt(trading_days_per_year); }

// A draw in [-1, 1] keyed by the symbol, for spreading parameters across companies.
double spread(std::uint64_t seed, std::uint64_t salt) { return rng::uniform(rng::hash(seed, salt)) * 2 - 1; }

// Looking up an unknown name gives SIZE_MAX, and callers that can meet one check for it before
// using the index.
struct FactorIds {
  std::map<std::string, std::size_t> by_name;
  std::size_t get(const std::string& name) const {
    auto it = by_name.find(name);
    return it == by_name.end() ? SIZE_MAX : it->second;
  }
};

// A sector missing from the table, an empty one included, gets a beta of 1.0.
double sector_beta(const std::string& sector) {
  static const std::map<std::string, double> betas = {
      {"Technology", 1.2},      {"Communication Services", 1.05}, {"Consumer Discretionary", 1.15},
      {"Financials", 1.1},      {"Industrials", 1.05},            {"Materials", 1.0},
      {"Energy", 0.9},          {"Health Care", 0.8},             {"Consumer Staples", 0.6},
      {"Utilities", 0.5},       {"Real Estate", 0.85}};
  auto it = betas.find(sector);
  return it == betas.end() ? 1.0 : it->second;
}

// Names whose own moves are much larger than their size suggests.
bool volatile_name(const std::string& symbol) {
  // Matching is exact and case-sensitive, by a linear scan of the list.
  static const char* names[] = {"TSLA", "PLTR", "SMCI", "COIN", "MRNA", "ENPH", "AMD",  "NVDA", "CRWD",
                                "DASH", "UBER", "ABNB", "CCL",  "NCLH", "WBD",  "PARA", "INTC", "ALB",
                                "FSLR", "AXON", "GEV",  "VST",  "CEG",  "MU",   "DELL", "ANET", "MELI", "NU"};
  for (const char* n : names)
    if (symbol == n) return true;
  return false;
}

// Any other region, an empty one included, falls back to the US factor.
std::string region_factor(const std::string& region) {
  if (region == "EU" || region == "ASIA" || region == "LATAM") return region;
  return "US";
}

}  // namespace

// Both are fixed civil days, so every build shares the same history window.
Day reference_day() { return days_from_civil(2025, 6, 30); }
Day origin_day() { return days_from_civil(2019, 7, 1); }

MarketModel build_model(const Catalogue& cat) {
  MarketModel m;
  m.origin = origin_day();
  m.reference = reference_day();
  FactorIds ids;
  // A factor's index is its position in `m.factors`, and its parents are resolved by name at the
  // moment it is added, so the order of the calls below matters.
  auto factor = [&](const std::string& name, double sigma,
                    const std::vector<std::pair<std::string, double>>& parents = {}, double weekend = 0.3) {
    Factor f;
    f.name = name;
    f.seed = rng::key("factor:" + name);
    f.sigma = sigma;
    f.weekend_weight = weekend;
    for (auto& [parent, rho] : parents) f.parents.emplace_back(ids.get(parent), rho);
    ids.by_name[name] = m.factors.size();
    m.factors.push_back(std::move(f));
  };
  factor("US", 0.0095);
  factor("EU", 0.0100, {{"US", 0.55}});
  factor("ASIA", 0.0105, {{"US", 0.4}});
  factor("LATAM", 0.0140, {{"US", 0.5}});
  const std::pair<const char*, double> sectors[] = {
      {"Technology", 0.009},  {"Communication Services", 0.007}, {"Consumer Discretionary", 0.007},
      {"Financials", 0.007},  {"Industrials", 0.006},            {"Materials", 0.008},
      {"Energy", 0.012},      {"Health Care", 0.006},            {"Consumer Staples", 0.005},
      {"Utilities", 0.006},   {"Real Estate", 0.007}};
  // Sector factors carry a "sector:" prefix, which keeps the equity sector "Energy" apart from the
  // commodity factor "Energy" added below.
  for (auto [name, sigma] : sectors) factor(std::string("sector:") + name, sigma);
  // A weekend weight of 1.0 lets weekend days carry the full shock instead of the default 0.3
  // share.
  factor("CRYPTO", 0.028, {{"US", 0.3}}, 1.0);
  factor("USD", 0.0045, {{"US", -0.15}}, 0.2);
  factor("Energy", 0.018, {{"US", 0.25}});
  factor("Precious Metals", 0.009, {{"USD", -0.45}});
  factor("Industrial Metals", 0.012, {{"US", 0.3}, {"ASIA", 0.2}});
  factor("Grains", 0.011);
  factor("Softs", 0.013);
  factor("Livestock", 0.008);
  factor("RATES_LEVEL", 0.055, {{"US", 0.25}}, 0.2);
  factor("RATES_SLOPE", 0.030, {}, 0.2);

  // The total daily sigma treats the factors and the own shock as independent. With idio 0.01 and
  // a loading of 1.2 on US (0.0095), it gives sqrt(0.0001 + 0.00013), about 0.0152.
  auto sigma_of = [&](const std::vector<Loading>& loadings, double idio) {
    double v = idio * idio;
    for (const auto& l : loadings) v += std::pow(l.weight * m.factors[l.factor].sigma, 2);
    return std::sqrt(v);
  };

  const auto& instruments = cat.instruments();
  // Sizing the vector first makes series i match catalogue instrument i. Hidden series go after
  // the instruments, and add_hidden returns the index of each one.
  m.series.resize(instruments.size());
  std::map<std::string, std::size_t> currency_series;  // code -> hidden walk of its dollar value

  auto add_hidden = [&](SeriesModel s) {
    m.series.push_back(std::move(s));
    return m.series.size() - 1;
  };
  // A small mean-reverting wobble around zero, for pegs.
  auto peg_noise = [&](const std::string& id, const Exchange* x, double sigma) {
    SeriesModel s;
    s.id = "#" + id;
    s.seed = rng::key(s.id);
    s.exchange = x;
    s.base.mean_reverting = true;
    // A pull of 0.6 per calendar day drags the wobble back toward its anchor of zero within a few
    // days.
    s.base.kappa = 0.6;
    s.base.idio = sigma;
    s.base.daily_sigma = sigma;
    s.base.weekend_weight = 1.0;
    return add_hidden(std::move(s));
  };

  const Exchange* fx = cat.exchange("FX");
  // Each currency's value in dollars is a hidden walk (pegged ones follow their anchor plus a wobble);
  // a pair is the difference of two of them, so crosses always agree with their dollar legs.
  struct CurrencyValue {
    // A currency's log dollar value is `constant` plus the sum of coefficient times the value of
    // each listed series.
    double constant = 0;
    std::vector<std::pair<std::size_t, double>> terms;
  };
  std::map<std::string, CurrencyValue> currency_value;
  for (const auto& c : cat.currencies()) {
    if (c.code == "USD") {
      // The dollar is the numeraire: no constant and no terms, so its value stays at zero.
      currency_value[c.code] = {};
      continue;
    }
    // Pegged currencies wait for the second loop, after the value of the currency they follow has
    // been set.
    if (!c.pegged.empty()) continue;
    SeriesModel s;
    s.id = "#ccy:" + c.code;
    s.seed = rng::key(s.id);
    s.exchange = fx;
    double sigma = daily(c.volatility);
    // The walk starts at the log of one unit's dollar price. At 0.9 units per dollar that is
    // log(1/0.9), about 0.105.
    s.base.anchor = std::log(1.0 / c.units_per_usd);
    s.base.drift = c.drift / 100.0 / 365.0;
    // Each loading is sized by what it contributes, not by its raw weight: weight times the
    // factor's sigma equals -0.7 times the currency's sigma. The sign moves the currency against
    // the USD factor.
    s.base.loadings.push_back({ids.get("USD"), -0.7 * sigma / m.factors[ids.get("USD")].sigma});
    static const std::map<std::string, double> risk = {{"AUD", 0.25}, {"NZD", 0.25}, {"MXN", 0.3}, {"ZAR", 0.3},
                                                       {"BRL", 0.3},  {"KRW", 0.2},  {"JPY", -0.2}, {"CHF", -0.15},
                                                       {"NOK", 0.15}, {"SEK", 0.15}};
    if (auto it = risk.find(c.code); it != risk.end())
      s.base.loadings.push_back({ids.get("US"), it->second * sigma / m.factors[ids.get("US")].sigma});
    // With no risk term, the total is sqrt(0.49 + 0.4225), about 0.955 of the currency's sigma.
    s.base.idio = sigma * 0.65;
    s.base.daily_sigma = sigma_of(s.base.loadings, s.base.idio);
    s.base.gap_share = 0.3;
    std::size_t index = add_hidden(std::move(s));
    currency_value[c.code] = {0, {{index, 1.0}}};
  }
  for (const auto& c : cat.currencies()) {
    if (c.pegged.empty()) continue;
    // The anchor's value is copied, so adding the peg terms leaves the anchor's own entry
    // untouched.
    CurrencyValue v = currency_value[c.pegged];
    const Currency* anchor = cat.currency(c.pegged);
    // value(c) = value(anchor) + log(anchor units / c units), plus a small wobble.
    v.constant += std::log(anchor->units_per_usd / c.units_per_usd);
    v.terms.emplace_back(peg_noise("peg:" + c.code, fx, daily(c.volatility)), 1.0);
    currency_value[c.code] = v;
  }

  for (std::size_t i = 0; i < instruments.size(); ++i) {
    const Instrument& in = instruments[i];
    SeriesModel& s = m.series[i];
    s.id = in.symbol;
    s.seed = rng::key(in.symbol);
    s.exchange = cat.exchange(in.exchange);
    BaseModel& b = s.base;
    b.anchor = std::log(in.price);
    switch (in.kind) {
      case Kind::stock: {
        // The symbol-keyed spread scales the sector beta by e^±0.22. A 1.2 sector beta lands
        // between about 0.96 and 1.49, before the clamp.
        double beta = sector_beta(in.sector) * std::exp(0.22 * spread(s.seed, 1));
        b.loadings.push_back({ids.get(region_factor(in.region)), std::clamp(beta, 0.3, 2.2)});
        if (auto sec = ids.get("sector:" + in.sector); sec != SIZE_MAX)
          b.loadings.push_back({sec, 0.9 + 0.25 * spread(s.seed, 2)});
        double cap_bn = std::max(in.market_cap / 1e9, 0.5);
        // Own volatility is 24 percent a year at a 100bn cap and grows for smaller firms. At the
        // 1bn level it is 24 × 100^0.12, about 41.7 percent, before the spread, the boost and the
        // 12 to 75 clamp.
        double yearly = 24.0 * std::pow(cap_bn / 100.0, -0.12) * std::exp(0.2 * spread(s.seed, 3));
        if (volatile_name(in.symbol)) yearly *= 1.8;
        b.idio = daily(std::clamp(yearly, 12.0, 75.0));
        b.drift = 0.07 / 365.0;
        b.gap_share = 0.3;
        // A stock trades extended hours only when its exchange defines a pre-open session.
        b.extended_hours = s.exchange->pre_open.has_value();
        b.earnings = true;
        b.news_days = true;
        double turnover = 0.006 * std::pow(cap_bn / 100.0, -0.15) * std::exp(0.3 * spread(s.seed, 4));
        if (volatile_name(in.symbol)) turnover *= 2.5;
        // Daily volume is a share of the shares outstanding, clamped to between 0.2 and 5 percent
        // a day.
        s.avg_volume = in.shares * std::clamp(turnover, 0.002, 0.05);
        break;
      }
      case Kind::index: {
        if (in.category == "equity") {
          b.loadings.push_back({ids.get(region_factor(in.region)), in.beta});
          if (!in.tilt.empty()) b.loadings.push_back({ids.get("sector:" + in.tilt), 0.6});
          // One specific symbol gets a larger own sigma than the other equity indices.
          b.idio = in.symbol == "^RUT" ? 0.005 : 0.002;
          b.drift = 0.07 / 365.0;
          b.gap_share = 0.15;
          s.avg_volume = in.region == "US" ? 3.0e9 : 6.0e8;
        } else if (in.category == "volatility") {
          b.mean_reverting = true;
          b.kappa = in.tenor == "3M" ? 0.03 : 0.06;
          // The negative US loading makes the volatility index move against the market. The 3M
          // tenor reacts and reverts less than the others.
          b.loadings.push_back({ids.get("US"), in.tenor == "3M" ? -3.2 : -5.0});
          b.idio = in.tenor == "3M" ? 0.025 : 0.045;
          b.gap_share = 0.3;
        } else if (in.category == "yield") {
          // Yields live in linear space, so the anchor is the quoted level itself and not its log.
          b.space = BaseModel::Space::linear;
          b.mean_reverting = true;
          b.kappa = 0.003;
          b.anchor = in.price;
          static const std::map<std::string, std::pair<double, double>> curve = {
              {"3M", {0.35, -0.6}}, {"2Y", {0.9, -0.4}}, {"5Y", {1.0, 0.0}}, {"10Y", {0.95, 0.4}}, {"30Y", {0.85, 0.6}}};
          // A tenor missing from the curve loads fully on the level factor and not at all on the
          // slope factor.
          auto [level, slope] = curve.count(in.tenor) ? curve.at(in.tenor) : std::pair{1.0, 0.0};
          b.loadings.push_back({ids.get("RATES_LEVEL"), level});
          b.loadings.push_back({ids.get("RATES_SLOPE"), slope});
          b.idio = 0.008;
          b.gap_share = 0.1;
        } else if (in.category == "dollar") {
          // Every currency term gets a negative coefficient, so the index rises as those
          // currencies lose dollar value. Each currency's peg constant is folded into the index's
          // constant.
          s.derived = true;
          // The dollar index's published formula over its six currencies.
          s.combo.constant = std::log(50.14348112);
          const std::pair<const char*, double> weights[] = {{"EUR", 0.576}, {"JPY", 0.136}, {"GBP", 0.119},
                                                            {"CAD", 0.091}, {"SEK", 0.042}, {"CHF", 0.036}};
          for (auto [code, w] : weights) {
            const CurrencyValue& v = currency_value[code];
            s.combo.constant -= w * v.constant;
            for (auto [series, coef] : v.terms) s.combo.terms.emplace_back(series, -w * coef);
          }
        }
        break;
      }
      case Kind::fund: {
        // A tracker or bond fund whose underlying is empty or not found falls through to the
        // factor-driven branch below.
        const Instrument* under = in.underlying.empty() ? nullptr : cat.find(in.underlying);
        double dollar_volume = in.market_cap * 0.04;
        s.avg_volume = dollar_volume / in.price;
        if (in.category == "tracker" && under) {
          s.derived = true;
          // The value is log(fund price / underlying price) plus the underlying's log value.
          // Whenever the underlying sits at its catalogue price, this reproduces the fund's
          // catalogue price.
          s.combo.constant = std::log(in.price / under->price);
          s.combo.terms.emplace_back(cat.index_of(*under), 1.0);
        } else if (in.category == "bond" && under) {
          s.derived = true;
          // The underlying is a linear yield. A one-point rise in it lowers the fund's log price
          // by duration/100, so a duration of 7 costs about 6.8 percent.
          s.combo.constant = std::log(in.price) + in.duration / 100.0 * under->price;
          s.combo.terms.emplace_back(cat.index_of(*under), -in.duration / 100.0);
        } else {
          b.loadings.push_back({ids.get(region_factor(in.region)), in.beta});
          if (!in.tilt.empty()) b.loadings.push_back({ids.get("sector:" + in.tilt), 1.0});
          b.idio = in.tilt.empty() ? 0.002 : 0.004;
          b.drift = 0.06 / 365.0;
          b.gap_share = 0.3;
          b.extended_hours = s.exchange->pre_open.has_value();
        }
        break;
      }
      case Kind::commodity: {
        double sigma = daily(in.volatility);
        std::size_t f = ids.get(in.category);
        // The category factor is sized to supply `share` of the sigma, and the own part supplies
        // the rest, so the total is sigma. An unknown category gets no factor loading and ends up
        // below sigma.
        double share = in.symbol == "NG=F" ? 0.4 : in.category == "Energy" ? 0.85 : in.category == "Precious Metals" ? 0.8 : 0.6;
        if (f != SIZE_MAX) b.loadings.push_back({f, share * sigma / m.factors[f].sigma});
        b.idio = sigma * std::sqrt(1 - share * share);
        b.gap_share = 0.1;
        s.avg_volume = in.avg_volume;
        break;
      }
      case Kind::crypto: {
        if (in.peg == "USD") {
          b.mean_reverting = true;
          // A coin pegged to the dollar reverts quickly toward the log of its peg ratio, with a
          // tiny own noise.
          b.anchor = std::log(in.peg_ratio);
          b.kappa = 0.6;
          b.idio = 0.0006;
          b.weekend_weight = 1.0;
          s.avg_volume = in.circulating * (in.symbol == "USDT-USD" ? 0.35 : 0.08);
        } else if (!in.peg.empty()) {
          s.derived = true;
          // Any peg other than the two named ones follows the "GC=F" series.
          std::string target = in.peg == "BTC" ? "BTC-USD" : in.peg == "ETH" ? "ETH-USD" : "GC=F";
          const Instrument* under = cat.find(target);
          s.combo.constant = std::log(in.peg_ratio);
          s.combo.terms.emplace_back(cat.index_of(*under), 1.0);
          s.combo.terms.emplace_back(peg_noise("peg:" + in.symbol, s.exchange, 0.0008), 1.0);
          s.avg_volume = in.circulating * 0.02;
        } else {
          double cap_bn = std::max(in.market_cap / 1e9, 0.2);
          // The two named symbols get fixed betas; every other coin gets a spread around 1.2.
          double beta = in.symbol == "BTC-USD" ? 1.0 : in.symbol == "ETH-USD" ? 1.15 : 1.2 * std::exp(0.2 * spread(s.seed, 5));
          b.loadings.push_back({ids.get("CRYPTO"), beta});
          double own = in.symbol == "BTC-USD" ? 0.006 : in.symbol == "ETH-USD" ? 0.014
                                                         : 0.022 * std::pow(cap_bn / 10.0, -0.15) * std::exp(0.2 * spread(s.seed, 6));
          if (in.category == "Meme") own *= 1.5;
          b.idio = std::clamp(own, 0.004, 0.08);
          b.weekend_weight = 1.0;
          // Every coin except one gets occasional news days.
          b.news_days = in.symbol != "BTC-USD";
          double turnover = in.symbol == "BTC-USD" ? 0.015 : 0.04 * std::exp(0.4 * spread(s.seed, 7));
          s.avg_volume = in.circulating * turnover;
        }
        break;
      }
      case Kind::forex: {
        s.derived = true;
        const CurrencyValue& base = currency_value[in.base];
        const CurrencyValue& quote = currency_value[in.quote];
        // A pair is the base value minus the quote value. A code with no entry in `currency_value`
        // gets an empty value there and counts like the dollar.
        s.combo.constant = base.constant - quote.constant;
        for (auto [series, coef] : base.terms) s.combo.terms.emplace_back(series, coef);
        for (auto [series, coef] : quote.terms) s.combo.terms.emplace_back(series, -coef);
        break;
      }
    }
    // Only base series get a total sigma; derived series take their variation from their terms.
    if (!s.derived) b.daily_sigma = sigma_of(b.loadings, b.idio);
  }
  return m;
}

}  // namespace vexa::server::market
