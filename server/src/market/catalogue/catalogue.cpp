/*
 * Builds the in-memory market catalogue from exchanges.json and several CSV tables, and turns
 * loosely written symbols into catalogue entries. Catalogue::load pulls every file through a
 * FileSource callback, so the same parsing serves a directory on disk and the files compiled into
 * the program. Exchanges and currencies load first because every instrument is checked against its
 * exchange and sized or priced with currency rates. The instrument tables then feed one shared add
 * step that validates and indexes each row. Lookups use by_symbol_ for exact canonical symbols and
 * the resolve_* helpers, which rewrite other spellings and look up again.
 */
#include "market/catalogue/catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "market/catalogue/csv.hpp"
#include "market/catalogue/embedded_catalogue.hpp"

namespace vexa::server::market {
namespace {

using Json = nlohmann::json;

// Reads the whole file in binary mode, so carriage returns reach the CSV parser untouched; a file
// that cannot be opened becomes an error naming the path.
util::Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return util::Error{"cannot read " + path.string()};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

util::Result<CsvTable> read_table(const Catalogue::FileSource& source, const char* name) {
  auto text = source(name);
  if (!text) return text.error();
  auto table = CsvTable::parse(text.value());
  if (!table) return util::Error{std::string(name) + ": " + table.error().message};
  return table;
}

// Splits on the separator and drops empty parts: "A||B|" gives A and B, and an empty text gives no
// parts.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    auto pos = text.find(separator);
    // A separator at the front marks an empty part, which is skipped; with no separator left,
    // substr with npos takes the rest as the last part.
    if (pos != 0) parts.emplace_back(text.substr(0, pos));
    if (pos == std::string_view::npos) break;
    text.remove_prefix(pos + 1);
  }
  return parts;
}

// A missing offset counts as 0, and a missing or unrecognised dst rule becomes DstRule::none. If
// timeZones itself is absent, zones is null, find returns end and the name is reported as unknown.
util::Result<TimeZone> parse_zone(const Json& zones, const std::string& name) {
  auto it = zones.find(name);
  if (it == zones.end()) return util::Error{"exchanges.json: unknown time zone " + name};
  TimeZone tz;
  tz.name = name;
  tz.standard_offset = it->value("offset", 0);
  std::string rule = it->value("dst", "");
  tz.dst = rule == "us"   ? DstRule::us
           : rule == "eu" ? DstRule::eu
           : rule == "au" ? DstRule::au
                          : DstRule::none;
  return tz;
}

// Hours, breaks and dates go through parse_hhmm and parse_date, and the first bad value stops the
// load with an error naming the exchange. Missing required keys and wrong JSON types throw inside
// nlohmann and are caught at the end.
util::Status load_exchanges(const Catalogue::FileSource& source, std::vector<Exchange>& exchanges,
                            std::vector<Region>& regions) {
  auto text = source("exchanges.json");
  if (!text) return text.error();
  // Parsing with exceptions turned off makes malformed JSON come back as a discarded value instead
  // of throwing.
  Json doc = Json::parse(text.value(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return util::Error{"exchanges.json is not a JSON object"};
  // Non-const operator[] inserts a null for a missing key rather than throwing, which parse_zone
  // then sees as an empty zone table.
  const Json& zones = doc["timeZones"];
  // An absent key gives nullopt; a present one is converted with parse_hhmm.
  auto minutes = [](const Json& node, const char* key) -> std::optional<int> {
    if (!node.contains(key)) return std::nullopt;
    return parse_hhmm(node[key].get<std::string>());
  };
  try {
    for (const Json& e : doc.at("exchanges")) {
      Exchange x;
      x.code = e.at("code").get<std::string>();
      // Labels fall back in a chain: short_label and label default to the code, and label_es
      // defaults to label.
      x.short_label = e.value("shortLabel", x.code);
      x.label = e.value("label", x.code);
      x.label_es = e.value("label_es", x.label);
      x.region = e.value("region", "");
      x.mic = e.value("mic", "");
      auto tz = parse_zone(zones, e.at("timezone").get<std::string>());
      if (!tz) return tz.error();
      x.tz = tz.value();
      auto open = minutes(e, "open"), close = minutes(e, "close");
      if (!open || !close) return util::Error{"exchanges.json: bad hours for " + x.code};
      x.open = *open;
      x.close = *close;
      x.opens_previous_day = e.value("opensPreviousDay", false);
      x.pre_open = minutes(e, "preOpen");
      x.post_close = minutes(e, "postClose");
      for (const Json& b : e.value("breaks", Json::array())) {
        auto from = parse_hhmm(b.at(0).get<std::string>()), to = parse_hhmm(b.at(1).get<std::string>());
        if (!from || !to) return util::Error{"exchanges.json: bad break for " + x.code};
        x.breaks.emplace_back(*from, *to);
      }
      // Each listed day sets one bit: days 1 to 5 give 0b111110, which is 62.
      for (int day : e.at("weekdays")) x.weekdays |= 1u << day;
      for (const Json& s : e.value("suffixes", Json::array())) x.suffixes.push_back(s.get<std::string>());
      for (const Json& h : e.value("holidays", Json::array())) {
        auto date = parse_date(h.at("date").get<std::string>());
        if (!date) return util::Error{"exchanges.json: bad holiday date for " + x.code};
        // A holiday without name_es reuses its name; a date listed twice keeps the later entry.
        x.holidays[*date] = Holiday{h.value("name", ""), h.value("name_es", h.value("name", ""))};
      }
      for (const Json& h : e.value("earlyCloses", Json::array())) {
        auto date = parse_date(h.at("date").get<std::string>());
        auto close_at = parse_hhmm(h.at("close").get<std::string>());
        if (!date || !close_at) return util::Error{"exchanges.json: bad early close for " + x.code};
        x.early_closes[*date] = *close_at;
      }
      exchanges.push_back(std::move(x));
    }
    // The exchange codes a region names (openFrom, closeFrom, exchanges) are stored as text and
    // not checked against the loaded exchanges.
    for (const Json& r : doc.at("regions")) {
      Region region;
      region.code = r.at("code").get<std::string>();
      region.name = r.value("name", region.code);
      region.name_es = r.value("name_es", region.name);
      auto tz = parse_zone(zones, r.at("timezone").get<std::string>());
      if (!tz) return tz.error();
      region.tz = tz.value();
      region.open_from = r.at("openFrom").get<std::string>();
      region.close_from = r.at("closeFrom").get<std::string>();
      for (const Json& code : r.at("exchanges")) region.exchanges.push_back(code.get<std::string>());
      regions.push_back(std::move(region));
    }
  } catch (const Json::exception& e) {
    // Reached by at() on a missing key or get<> on a wrong type, such as an exchange without
    // weekdays; the nlohmann message is kept after the file name.
    return util::Error{std::string("exchanges.json: ") + e.what()};
  }
  return util::success();
}

// Base of a listing key: the text before the first dot, upper-cased, so "sap.xetra" gives "SAP"
// and a symbol without a dot is used whole.
std::string upper_base(std::string_view symbol) { return to_upper(symbol.substr(0, symbol.find('.'))); }

}  // namespace

// The cast through unsigned char is needed because std::toupper has undefined behaviour for
// negative char values, as bytes above 127 are on signed-char platforms.
std::string to_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The trailing return covers values outside the four enumerators, which the switch does not
// handle.
std::string_view class_name(AssetClass c) {
  switch (c) {
    case AssetClass::stock:
      return "STOCK";
    case AssetClass::crypto:
      return "CRYPTO";
    case AssetClass::forex:
      return "FOREX";
    case AssetClass::commodity:
      return "COMMODITY";
  }
  return "STOCK";
}

// Matching is case-insensitive and accepts plural and short aliases, so "fx" and "Commodities"
// both parse; any other text gives nullopt.
std::optional<AssetClass> parse_class(std::string_view text) {
  std::string upper = to_upper(text);
  if (upper == "STOCK" || upper == "STOCKS") return AssetClass::stock;
  if (upper == "CRYPTO") return AssetClass::crypto;
  if (upper == "FOREX" || upper == "FX") return AssetClass::forex;
  if (upper == "COMMODITY" || upper == "COMMODITIES") return AssetClass::commodity;
  return std::nullopt;
}

// Each catalogue file is read from dir joined with its name.
util::Result<Catalogue> Catalogue::load(const std::filesystem::path& dir) {
  return load([&dir](std::string_view name) { return read_file(dir / std::string(name)); });
}

// An unknown name becomes an error; a found file's view is copied into the std::string the
// FileSource returns.
util::Result<Catalogue> Catalogue::load_embedded() {
  return load([](std::string_view name) -> util::Result<std::string> {
    auto text = embedded_catalogue_file(name);
    if (!text) return util::Error{"no embedded catalogue file " + std::string(name)};
    return std::string(*text);
  });
}

// Fixed order: exchanges, currencies, the instrument tables one by one, then the listing index.
// The first failure returns its error, so a catalogue is only returned once every file has loaded.
util::Result<Catalogue> Catalogue::load(const FileSource& dir) {
  Catalogue cat;
  if (auto status = load_exchanges(dir, cat.exchanges_, cat.regions_); !status) return status.error();

  auto currencies = read_table(dir, "currencies.csv");
  if (!currencies) return currencies.error();
  // Row numbers in errors count data rows from 1, so comment lines and the header do not shift
  // them.
  for (std::size_t i = 0; i < currencies->size(); ++i) {
    const CsvTable& t = currencies.value();
    // A blank or non-numeric rate defaults to 1, and volatility and drift default to 0.
    Currency c{std::string(t.cell(i, "code")),        std::string(t.cell(i, "name")),
               std::string(t.cell(i, "name_es")),     t.number(i, "units_per_usd").value_or(1),
               t.number(i, "volatility").value_or(0), t.number(i, "drift").value_or(0),
               std::string(t.cell(i, "pegged"))};
    // A zero or negative rate is rejected because forex pricing divides by it.
    if (c.code.empty() || c.units_per_usd <= 0)
      return util::Error{"currencies.csv: bad row " + std::to_string(i + 1)};
    cat.currencies_.push_back(std::move(c));
  }

  // Every instrument passes through here: a missing symbol, a price that is not above zero (the
  // negated test also rejects NaN), an exchange absent from exchanges.json, or a symbol already
  // taken fails the load. by_symbol_ stores the vector index, not a pointer, because later
  // push_backs can reallocate instruments_.
  auto add = [&](Instrument instrument) -> util::Status {
    if (instrument.symbol.empty() || !(instrument.price > 0))
      return util::Error{"instrument without symbol or price: " + instrument.symbol};
    if (!cat.exchange(instrument.exchange))
      return util::Error{instrument.symbol + ": unknown exchange " + instrument.exchange};
    if (cat.by_symbol_.contains(instrument.symbol))
      return util::Error{"duplicate symbol " + instrument.symbol};
    if (instrument.short_name.empty()) instrument.short_name = instrument.name;
    // market_cap is in US dollars, so it is converted to the trading currency before dividing by
    // the price: 2e9 USD in a currency at 0.9 per dollar with price 18 gives 2e9 × 0.9 / 18 = 1e8
    // shares. An unknown currency converts at 1.
    if (instrument.market_cap > 0) {
      instrument.shares = instrument.market_cap * cat.units_per_usd(instrument.currency) / instrument.price;
    }
    cat.by_symbol_[instrument.symbol] = cat.instruments_.size();
    cat.instruments_.push_back(std::move(instrument));
    return util::success();
  };

  // Every row here becomes a US dollar stock in SP500; the region, currency and index list are set
  // here, not read from the file.
  auto sp500 = read_table(dir, "sp500.csv");
  if (!sp500) return sp500.error();
  for (std::size_t i = 0; i < sp500->size(); ++i) {
    const CsvTable& t = sp500.value();
    Instrument s;
    s.symbol = std::string(t.cell(i, "symbol"));
    s.name = std::string(t.cell(i, "name"));
    s.kind = Kind::stock;
    s.exchange = std::string(t.cell(i, "exchange"));
    s.region = "US";
    s.currency = "USD";
    s.sector = std::string(t.cell(i, "sector"));
    s.price = t.number(i, "price").value_or(0);
    // Caps are given in billions, so 2.5 becomes 2.5e9; a blank cap stays 0 and leaves shares at
    // 0.
    s.market_cap = t.number(i, "market_cap_bn").value_or(0) * 1e9;
    s.indices = {"SP500"};
    s.sp500 = true;
    if (auto status = add(std::move(s)); !status) return util::Error{"sp500.csv: " + status.error().message};
  }

  auto regional = read_table(dir, "regional.csv");
  if (!regional) return regional.error();
  for (std::size_t i = 0; i < regional->size(); ++i) {
    const CsvTable& t = regional.value();
    Instrument s;
    s.symbol = std::string(t.cell(i, "symbol"));
    s.name = std::string(t.cell(i, "name"));
    s.short_name = std::string(t.cell(i, "short_name"));
    s.kind = Kind::stock;
    s.exchange = std::string(t.cell(i, "exchange"));
    s.region = std::string(t.cell(i, "region"));
    s.currency = std::string(t.cell(i, "currency"));
    s.sector = std::string(t.cell(i, "sector"));
    s.price = t.number(i, "price").value_or(0);
    s.market_cap = t.number(i, "market_cap_bn").value_or(0) * 1e9;
    // Memberships are separated by '|', and empty parts are dropped by split.
    s.indices = split(t.cell(i, "indices"), '|');
    if (auto status = add(std::move(s)); !status)
      return util::Error{"regional.csv: " + status.error().message};
  }

  // Index rows get kind index but keep the default asset class stock, so resolve_stock and a
  // stock-class resolve both accept them.
  auto indices = read_table(dir, "indices.csv");
  if (!indices) return indices.error();
  for (std::size_t i = 0; i < indices->size(); ++i) {
    const CsvTable& t = indices.value();
    Instrument s;
    s.symbol = std::string(t.cell(i, "symbol"));
    s.name = std::string(t.cell(i, "name"));
    s.short_name = std::string(t.cell(i, "short_name"));
    s.kind = Kind::index;
    s.exchange = std::string(t.cell(i, "exchange"));
    s.region = std::string(t.cell(i, "region"));
    s.currency = std::string(t.cell(i, "currency"));
    s.price = t.number(i, "price").value_or(0);
    s.category = std::string(t.cell(i, "kind"));
    s.beta = t.number(i, "beta").value_or(1);
    s.tilt = std::string(t.cell(i, "tilt"));
    s.tenor = std::string(t.cell(i, "tenor"));
    if (auto status = add(std::move(s)); !status)
      return util::Error{"indices.csv: " + status.error().message};
  }

  auto commodities = read_table(dir, "commodities.csv");
  if (!commodities) return commodities.error();
  for (std::size_t i = 0; i < commodities->size(); ++i) {
    const CsvTable& t = commodities.value();
    Instrument s;
    s.symbol = std::string(t.cell(i, "symbol"));
    s.name = std::string(t.cell(i, "name"));
    s.name_es = std::string(t.cell(i, "name_es"));
    s.asset_class = AssetClass::commodity;
    s.kind = Kind::commodity;
    // Trading hours come from the exchange coded FUTURES; the row's own exchange column is kept
    // only as venue.
    s.exchange = "FUTURES";
    s.region = "";
    s.currency = std::string(t.cell(i, "currency"));
    s.category = std::string(t.cell(i, "category"));
    s.unit = std::string(t.cell(i, "unit"));
    s.price = t.number(i, "price").value_or(0);
    // Without a value, volatility defaults to 25 and average volume to 10000.
    s.volatility = t.number(i, "volatility").value_or(25);
    s.avg_volume = t.number(i, "avg_volume").value_or(10000);
    s.venue = std::string(t.cell(i, "exchange"));
    if (auto status = add(std::move(s)); !status)
      return util::Error{"commodities.csv: " + status.error().message};
  }

  // Funds after indices and commodities: trackers name an underlying that must exist.
  auto funds = read_table(dir, "funds.csv");
  if (!funds) return funds.error();
  for (std::size_t i = 0; i < funds->size(); ++i) {
    const CsvTable& t = funds.value();
    Instrument s;
    s.symbol = std::string(t.cell(i, "symbol"));
    s.name = std::string(t.cell(i, "name"));
    s.kind = Kind::fund;
    s.exchange = std::string(t.cell(i, "exchange"));
    s.region = std::string(t.cell(i, "region"));
    s.currency = std::string(t.cell(i, "currency"));
    s.price = t.number(i, "price").value_or(0);
    s.category = std::string(t.cell(i, "kind"));
    s.underlying = std::string(t.cell(i, "underlying"));
    s.tilt = std::string(t.cell(i, "tilt"));
    s.sector = s.tilt;
    s.beta = t.number(i, "beta").value_or(1);
    s.duration = t.number(i, "duration").value_or(0);
    // Assets under management are stored as market_cap, so add derives shares from them as it does
    // for stocks.
    s.market_cap = t.number(i, "aum_bn").value_or(0) * 1e9;
    // The underlying must match a canonical symbol exactly, since find does no respelling; an
    // empty underlying is not checked.
    if (!s.underlying.empty() && !cat.find(s.underlying))
      return util::Error{"funds.csv: " + s.symbol + " follows unknown " + s.underlying};
    if (auto status = add(std::move(s)); !status) return util::Error{"funds.csv: " + status.error().message};
  }

  auto crypto = read_table(dir, "crypto.csv");
  if (!crypto) return crypto.error();
  for (std::size_t i = 0; i < crypto->size(); ++i) {
    const CsvTable& t = crypto.value();
    Instrument s;
    // Each row becomes a dollar pair: base BTC gives symbol BTC-USD with base BTC and quote USD.
    std::string base(t.cell(i, "symbol"));
    s.symbol = base + "-USD";
    s.base = base;
    s.quote = "USD";
    s.name = std::string(t.cell(i, "name"));
    s.short_name = base;
    s.asset_class = AssetClass::crypto;
    s.kind = Kind::crypto;
    s.exchange = "CRYPTO";
    s.currency = "USD";
    s.category = std::string(t.cell(i, "category"));
    s.price = t.number(i, "price").value_or(0);
    s.circulating = t.number(i, "circulating_supply").value_or(0);
    s.max_supply = t.number(i, "max_supply").value_or(0);
    // Market cap is derived as price times circulating supply rather than read from a column.
    s.market_cap = s.price * s.circulating;
    s.launched = static_cast<int>(t.number(i, "launched").value_or(2020));
    // A peg cell may carry a ratio after '*': "ETH*0.98" gives peg ETH and peg_ratio 0.98; without
    // '*' the ratio stays 1.
    std::string peg(t.cell(i, "peg"));
    if (auto star = peg.find('*'); star != std::string::npos) {
      s.peg_ratio = std::stod(peg.substr(star + 1));
      peg.resize(star);
    }
    s.peg = peg;
    if (auto status = add(std::move(s)); !status) return util::Error{"crypto.csv: " + status.error().message};
  }

  auto forex = read_table(dir, "forex.csv");
  if (!forex) return forex.error();
  for (std::size_t i = 0; i < forex->size(); ++i) {
    const CsvTable& t = forex.value();
    Instrument s;
    std::string code(t.cell(i, "symbol"));
    // The symbol gets the "=X" ending that resolve_forex later searches for.
    s.symbol = code + "=X";
    s.base = std::string(t.cell(i, "base"));
    s.quote = std::string(t.cell(i, "quote"));
    const Currency* base = cat.currency(s.base);
    const Currency* quote = cat.currency(s.quote);
    // Both sides of the pair must be in currencies.csv, which is why currencies load before any
    // instrument.
    if (!base || !quote) return util::Error{"forex.csv: unknown currency in " + code};
    s.name = s.base + "/" + s.quote;
    s.short_name = code;
    s.name_es = s.name;
    s.asset_class = AssetClass::forex;
    s.kind = Kind::forex;
    s.exchange = "FX";
    s.currency = s.quote;
    s.category = std::string(t.cell(i, "group"));
    // Cross rate from the dollar rates: with the base at 0.9 units per dollar and the quote at
    // 150, the price is 150 / 0.9 ≈ 166.67 quote units per base unit.
    s.price = quote->units_per_usd / base->units_per_usd;
    if (auto status = add(std::move(s)); !status) return util::Error{"forex.csv: " + status.error().message};
  }

  // Built only after every table is added, so the stored indexes are final. Only kind stock gets a
  // listing key, so SAP.XETRA on exchange XETRA gives "SAP|XETRA"; a later stock with the same key
  // replaces the earlier one.
  for (std::size_t i = 0; i < cat.instruments_.size(); ++i) {
    const Instrument& s = cat.instruments_[i];
    if (s.kind == Kind::stock) cat.by_listing_[upper_base(s.symbol) + "|" + s.exchange] = i;
  }
  return cat;
}

// Exact, case-sensitive lookup of a canonical symbol; nullptr when absent.
const Instrument* Catalogue::find(std::string_view symbol) const {
  auto it = by_symbol_.find(std::string(symbol));
  return it == by_symbol_.end() ? nullptr : &instruments_[it->second];
}

const Exchange* Catalogue::exchange(std::string_view code) const {
  for (const auto& e : exchanges_)
    if (e.code == code) return &e;
  return nullptr;
}

const Region* Catalogue::region(std::string_view code) const {
  for (const auto& r : regions_)
    if (r.code == code) return &r;
  return nullptr;
}

const Currency* Catalogue::currency(std::string_view code) const {
  for (const auto& c : currencies_)
    if (c.code == code) return &c;
  return nullptr;
}

// An unknown code falls back to 1, so it converts as if it were US dollars.
double Catalogue::units_per_usd(std::string_view code) const {
  const Currency* c = currency(code);
  return c ? c->units_per_usd : 1.0;
}

// Tries looser spellings one after another, each accepted only when the hit has asset class stock,
// which includes indices and funds: the text as given, then without ".US", then with '-' and '/'
// turned into '.', then the same base under any exchange listing the given suffix.
const Instrument* Catalogue::resolve_stock(std::string_view upper) const {
  if (const Instrument* s = find(upper); s && s->asset_class == AssetClass::stock) return s;
  std::string text(upper);
  if (text.ends_with(".US")) text.resize(text.size() - 3);
  if (const Instrument* s = find(text); s && s->asset_class == AssetClass::stock) return s;
  // "BRK-B" and "BRK/B" for "BRK.B".
  std::string dotted = text;
  std::replace(dotted.begin(), dotted.end(), '-', '.');
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  if (const Instrument* s = find(dotted); s && s->asset_class == AssetClass::stock) return s;
  // Another suffix of the same exchange: "SAP.DE" for "SAP.XETRA".
  auto dot = text.rfind('.');
  // dot > 0 stops a bare suffix such as ".DE" from searching with an empty base; rfind makes only
  // the last dot count as the suffix.
  if (dot != std::string::npos && dot > 0) {
    std::string suffix = text.substr(dot);
    for (const auto& e : exchanges_) {
      for (const auto& s : e.suffixes) {
        // Suffixes are compared upper-cased on both sides because the input is upper-case and
        // exchanges.json may not be; the first exchange with a matching suffix and listing wins.
        if (to_upper(s) != suffix) continue;
        auto it = by_listing_.find(text.substr(0, dot) + "|" + e.code);
        if (it != by_listing_.end()) return &instruments_[it->second];
      }
    }
  }
  return nullptr;
}

// After dropping an "X:" prefix, accepts a bare base, a base and dollar-like quote joined by '-'
// or '/', or a base with such a quote glued on; each candidate base is looked up as BASE-USD and
// must be crypto.
const Instrument* Catalogue::resolve_crypto(std::string_view upper) const {
  std::string text(upper);
  if (text.starts_with("X:")) text.erase(0, 2);
  auto try_base = [&](std::string_view base) -> const Instrument* {
    if (base.empty()) return nullptr;
    const Instrument* s = find(std::string(base) + "-USD");
    return s && s->asset_class == AssetClass::crypto ? s : nullptr;
  };
  if (const Instrument* s = try_base(text)) return s;
  // With an explicit separator only dollar-like quotes count: "BTC-USD" gives base BTC, while
  // "BTC/EUR" gives nullptr rather than falling back to BTC-USD.
  auto sep = text.find_first_of("-/");
  if (sep != std::string::npos) {
    std::string_view quote = std::string_view(text).substr(sep + 1);
    if (quote == "USD" || quote == "USDT" || quote == "USDC" || quote == "BUSD" || quote == "DAI")
      return try_base(std::string_view(text).substr(0, sep));
    return nullptr;
  }
  // BUSD is tried before USD so "ETHBUSD" yields base ETH rather than ETHB; the size test keeps a
  // bare "USDT" from becoming an empty base, and "X:BTCUSD" ends as base BTC.
  for (std::string_view quote : {"USDT", "USDC", "BUSD", "USD"}) {
    if (text.size() > quote.size() && text.ends_with(quote))
      if (const Instrument* s = try_base(std::string_view(text).substr(0, text.size() - quote.size())))
        return s;
  }
  return nullptr;
}

// Strips a "C:" prefix and an "=X" ending and drops '/', '-' and '_', so "EUR/USD", "C:EURUSD" and
// "EUR_USD" all become EURUSD; only a six-letter result is looked up, as EURUSD=X.
const Instrument* Catalogue::resolve_forex(std::string_view upper) const {
  std::string text;
  std::string_view rest = upper;
  if (rest.starts_with("C:")) rest.remove_prefix(2);
  if (rest.ends_with("=X")) rest.remove_suffix(2);
  for (char c : rest)
    if (c != '/' && c != '-' && c != '_') text += c;
  if (text.size() != 6) return nullptr;
  const Instrument* s = find(text + "=X");
  return s && s->asset_class == AssetClass::forex ? s : nullptr;
}

// Appends "=F" unless it is already there, so "GC" and "GC=F" both look up GC=F.
const Instrument* Catalogue::resolve_commodity(std::string_view upper) const {
  std::string text(upper);
  if (!text.ends_with("=F")) text += "=F";
  const Instrument* s = find(text);
  return s && s->asset_class == AssetClass::commodity ? s : nullptr;
}

const Instrument* Catalogue::resolve(std::string_view raw, std::optional<AssetClass> asset_class) const {
  // Upper-cases, then trims whitespace at both ends; blank input gives nullptr. With a class, only
  // that class's resolver runs and its result is final.
  std::string upper = to_upper(raw);
  while (!upper.empty() && std::isspace(static_cast<unsigned char>(upper.back()))) upper.pop_back();
  while (!upper.empty() && std::isspace(static_cast<unsigned char>(upper.front()))) upper.erase(0, 1);
  if (upper.empty()) return nullptr;
  if (asset_class) {
    switch (*asset_class) {
      case AssetClass::stock:
        return resolve_stock(upper);
      case AssetClass::crypto:
        return resolve_crypto(upper);
      case AssetClass::forex:
        return resolve_forex(upper);
      case AssetClass::commodity:
        return resolve_commodity(upper);
    }
  }
  // Without a class, an exact canonical match wins; an "=F" or "=X" ending or a "C:" prefix
  // commits to one class, and otherwise stock, forex, crypto and commodity spellings follow in
  // that order. "btc" misses as forex (three letters) and becomes BTC-USD unless a stock named BTC
  // exists.
  if (const Instrument* s = find(upper)) return s;
  if (upper.ends_with("=F")) return resolve_commodity(upper);
  if (upper.ends_with("=X") || upper.starts_with("C:")) return resolve_forex(upper);
  if (const Instrument* s = resolve_stock(upper)) return s;
  if (const Instrument* s = resolve_forex(upper)) return s;
  if (const Instrument* s = resolve_crypto(upper)) return s;
  return resolve_commodity(upper);
}

}  // namespace vexa::server::market
