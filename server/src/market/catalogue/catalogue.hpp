#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "market/time/civil_time.hpp"
#include "market/time/time_zone.hpp"
#include "util/result.hpp"

namespace vexa::server::market {

enum class AssetClass { stock, crypto, forex, commodity };
std::string_view class_name(AssetClass c);                     // "STOCK", ...
std::optional<AssetClass> parse_class(std::string_view text);  // any case

// What an instrument is, finer than its asset class.
enum class Kind { stock, index, fund, crypto, forex, commodity };

struct Holiday {
  std::string name;
  std::string name_es;
};

struct Exchange {
  std::string code;  // "NYSE", "BME", "CRYPTO", "FX", ...
  std::string short_label;
  std::string label;
  std::string label_es;
  std::string region;  // "US", "EU", "AS", "LA" or "GLOBAL"
  std::string mic;
  TimeZone tz;
  int open = 0;                     // local minutes after midnight
  int close = 0;                    // local minutes; 1440 for a session that runs to midnight
  bool opens_previous_day = false;  // the session of a date starts the evening before (forex, futures)
  std::optional<int> pre_open;      // extended hours (US stocks)
  std::optional<int> post_close;
  std::vector<std::pair<int, int>> breaks;  // midday pauses, local minutes
  unsigned weekdays = 0;                    // bit n set: ISO weekday n trades
  std::vector<std::string> suffixes;        // ".MC", ...
  std::map<Day, Holiday> holidays;
  std::map<Day, int> early_closes;  // local close minutes

  bool trades_on(Day local_date) const {
    return (weekdays >> iso_weekday(local_date) & 1u) != 0 && !holidays.contains(local_date);
  }
  const Holiday* holiday(Day local_date) const {
    auto it = holidays.find(local_date);
    return it == holidays.end() ? nullptr : &it->second;
  }
};

struct Region {
  std::string code;  // "US", "EU", "AS", "LA"
  std::string name;
  std::string name_es;
  TimeZone tz;
  std::string open_from;   // exchange whose open is the region's
  std::string close_from;  // exchange whose close is the region's
  std::vector<std::string> exchanges;
};

struct Currency {
  std::string code;
  std::string name;
  std::string name_es;
  double units_per_usd = 1;
  double volatility = 0;  // yearly, percent
  double drift = 0;       // yearly, percent (positive: strengthens against the dollar)
  std::string pegged;     // currency it is pegged to, if any
};

struct Instrument {
  std::string symbol;  // canonical form: AAPL, ^GSPC, SPY, SAP.XETRA, BTC-USD, EURUSD=X, GC=F
  std::string name;
  std::string short_name;
  std::string name_es;  // where the catalogue has one (commodities, currencies)
  AssetClass asset_class = AssetClass::stock;
  Kind kind = Kind::stock;
  std::string exchange;  // code of the exchange whose hours it follows
  std::string region;    // "US", "EU", "ASIA", "LATAM"; empty for global markets
  std::string currency;
  std::string sector;     // stocks and equity funds
  std::string category;   // index kind, fund kind, crypto category, forex group, commodity category
  double price = 0;       // price at the reference date
  double market_cap = 0;  // USD at the reference price (0 when it has none)
  double shares = 0;      // market_cap in the trading currency / price
  // Hints for the price model, straight from the catalogue.
  double beta = 1;
  std::string tilt;
  std::string underlying;
  double duration = 0;
  std::string tenor;
  double volatility = 0;  // yearly percent, where the catalogue gives one
  double avg_volume = 0;  // where the catalogue gives one
  std::string peg;        // crypto: "USD", "BTC", "ETH", "GOLD"
  double peg_ratio = 1;
  double circulating = 0;
  double max_supply = 0;
  int launched = 0;
  std::string base;   // forex
  std::string quote;  // forex
  std::string unit;   // commodity
  std::string venue;  // commodity: the exchange that lists the contract (COMEX, NYMEX, ...)
  std::vector<std::string> indices;
  bool sp500 = false;
};

// The reference catalogue: exchanges, regions, currencies and every instrument of the simulated market.
class Catalogue {
 public:
  // Reads a catalogue file by name ("sp500.csv").
  using FileSource = std::function<util::Result<std::string>(std::string_view name)>;

  static util::Result<Catalogue> load(const FileSource& source);
  static util::Result<Catalogue> load(const std::filesystem::path& dir);
  // The catalogue compiled into the program.
  static util::Result<Catalogue> load_embedded();

  const std::vector<Instrument>& instruments() const { return instruments_; }
  const std::vector<Exchange>& exchanges() const { return exchanges_; }
  const std::vector<Region>& regions() const { return regions_; }
  const std::vector<Currency>& currencies() const { return currencies_; }

  const Instrument* find(std::string_view canonical_symbol) const;
  // Any accepted spelling of a symbol ("btc", "BTC/USDT", "EURUSD", "EUR/USD", "GC", "SAP.DE", "BRK-B"); with
  // a class the other classes are not considered.
  const Instrument* resolve(std::string_view text,
                            std::optional<AssetClass> asset_class = std::nullopt) const;
  const Exchange* exchange(std::string_view code) const;
  const Region* region(std::string_view code) const;
  const Currency* currency(std::string_view code) const;
  // Units of `code` per US dollar at the reference date (1 when unknown).
  double units_per_usd(std::string_view code) const;
  std::size_t index_of(const Instrument& instrument) const {
    return static_cast<std::size_t>(&instrument - instruments_.data());
  }

 private:
  const Instrument* resolve_stock(std::string_view upper) const;
  const Instrument* resolve_crypto(std::string_view upper) const;
  const Instrument* resolve_forex(std::string_view upper) const;
  const Instrument* resolve_commodity(std::string_view upper) const;

  std::vector<Exchange> exchanges_;
  std::vector<Region> regions_;
  std::vector<Currency> currencies_;
  std::vector<Instrument> instruments_;
  std::unordered_map<std::string, std::size_t> by_symbol_;
  std::unordered_map<std::string, std::size_t> by_listing_;  // "SAP|XETRA"
};

std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);

}  // namespace vexa::server::market
