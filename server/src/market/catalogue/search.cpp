/*
 * Matches a free-text query against every catalogue instrument and ranks the hits.
 * search_instruments folds the query with fold, looks it up in the alias table, and scores each
 * instrument through score. score compares the query with the folded symbol spellings from
 * symbol_forms and with the folded English, short and Spanish names. Hits with a positive score
 * are ordered by score, then by market cap, and cut to the limit. Both lookup tables are
 * function-local statics, built on first use and only read afterwards.
 */
#include "market/catalogue/search.hpp"

#include <algorithm>
#include <map>

namespace vexa::server::market {

// Exact, case-sensitive lookup, so the caller must pass upper-case text. The `std::less<>`
// comparator lets the string_view be found without building a std::string. Unknown text gives
// nullopt.
std::optional<std::string> alias_target(std::string_view upper) {
  static const std::map<std::string, std::string, std::less<>> aliases = {
      {"SPX", "^GSPC"},       {"S&P", "^GSPC"},       {"SP500", "^GSPC"},      {"S&P500", "^GSPC"},
      {"NDX", "^NDX"},        {"NASDAQ", "^IXIC"},    {"DOW", "^DJI"},         {"DJIA", "^DJI"},
      {"VIX", "^VIX"},        {"IBEX", "^IBEX"},      {"IBEX35", "^IBEX"},     {"DAX", "^GDAXI"},
      {"CAC", "^FCHI"},       {"CAC40", "^FCHI"},     {"FTSE", "^FTSE"},       {"FTSE100", "^FTSE"},
      {"BOVESPA", "^BVSP"},   {"IBOV", "^BVSP"},      {"MEXBOL", "^MXX"},      {"BMV", "^MXX"},
      {"MERVAL", "^MERV"},    {"NIKKEI", "^N225"},    {"HANGSENG", "^HSI"},    {"RUSSELL", "^RUT"},
      {"DXY", "DX-Y.NYB"},    {"BITCOIN", "BTC-USD"}, {"ETHEREUM", "ETH-USD"}, {"EURUSD", "EURUSD=X"},
      {"USDJPY", "USDJPY=X"}, {"GBPUSD", "GBPUSD=X"}, {"GOLD", "GC=F"},        {"SILVER", "SI=F"},
      {"OIL", "CL=F"},        {"WTI", "CL=F"},        {"BRENT", "BZ=F"},       {"GAS", "NG=F"},
      {"NATGAS", "NG=F"},     {"ORO", "GC=F"},        {"PLATA", "SI=F"},       {"PETROLEO", "CL=F"},
      {"COPPER", "HG=F"},     {"COBRE", "HG=F"},      {"TNX", "^TNX"},         {"US10Y", "^TNX"},
  };
  auto it = aliases.find(upper);
  if (it == aliases.end()) return std::nullopt;
  return it->second;
}

// Walks the bytes one at a time. A 0xC3 lead byte whose next byte is in the table becomes one
// plain letter, and both bytes are consumed. Any other byte at or above 0x80 is copied unchanged,
// so letters outside the table keep their accents. Only ASCII letters are lowered.
std::string fold(std::string_view text) {
  // Latin-1 letters with accents, as UTF-8 pairs after 0xC3, and their plain letters.
  static const std::map<unsigned char, char> plain = {
      {0xA0, 'a'}, {0xA1, 'a'}, {0xA2, 'a'}, {0xA3, 'a'}, {0xA4, 'a'}, {0xA7, 'c'}, {0xA8, 'e'}, {0xA9, 'e'},
      {0xAA, 'e'}, {0xAB, 'e'}, {0xAC, 'i'}, {0xAD, 'i'}, {0xAE, 'i'}, {0xAF, 'i'}, {0xB1, 'n'}, {0xB2, 'o'},
      {0xB3, 'o'}, {0xB4, 'o'}, {0xB5, 'o'}, {0xB6, 'o'}, {0xB9, 'u'}, {0xBA, 'u'}, {0xBB, 'u'}, {0xBC, 'u'},
      {0x80, 'a'}, {0x81, 'a'}, {0x89, 'e'}, {0x8D, 'i'}, {0x91, 'n'}, {0x93, 'o'}, {0x9A, 'u'}, {0x9C, 'u'}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The bounds check keeps a trailing 0xC3 from reading past the end; such a byte is then copied
    // as is.
    if (c == 0xC3 && i + 1 < text.size()) {
      auto it = plain.find(static_cast<unsigned char>(text[i + 1]));
      if (it != plain.end()) {
        out += it->second;
        ++i;
        continue;
      }
    }
    // The three-byte apostrophe becomes a plain one, so names typed with either form fold alike.
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        static_cast<unsigned char>(text[i + 2]) == 0x99) {  // a typographic apostrophe
      out += '\'';
      i += 2;
      continue;
    }
    out += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
  }
  return out;
}

namespace {

// The forms of a symbol worth matching: "BTC-USD" also as "BTC", "EURUSD=X" as "EURUSD", "GC=F" as "GC".
std::vector<std::string> symbol_forms(const Instrument& in) {
  // The folded symbol is always the first form; the kind then adds extra spellings. For a
  // commodity symbol without '=', find returns npos, so the whole symbol is added a second time
  // and only repeats a comparison.
  std::vector<std::string> forms{fold(in.symbol)};
  if (in.kind == Kind::crypto) forms.push_back(fold(in.base));
  if (in.kind == Kind::forex) {
    forms.push_back(fold(in.base + in.quote));
    forms.push_back(fold(in.base + "/" + in.quote));
  }
  if (in.kind == Kind::commodity) forms.push_back(fold(in.symbol.substr(0, in.symbol.find('='))));
  // Only a stock whose dot comes after the first character gains its base, e.g. "X.MC" as "x". A
  // leading dot adds nothing.
  if (auto dot = in.symbol.find('.'); in.kind == Kind::stock && dot != std::string::npos && dot > 0)
    forms.push_back(fold(in.symbol.substr(0, dot)));
  if (!in.symbol.empty() && in.symbol[0] == '^') forms.push_back(fold(in.symbol.substr(1)));
  return forms;
}

// True when prefix appears at the start of text or right after one of the separators. Trace: text
// "bank of america", prefix "am": position 0 fails, the space at 4 leads to "of" and fails, the
// space at 7 leads to position 8, "am", which matches.
bool word_starts_with(const std::string& text, const std::string& prefix) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (text.compare(pos, prefix.size(), prefix) == 0) return true;
    pos = text.find_first_of(" -/.(&", pos);
    if (pos == std::string::npos) break;
    ++pos;
  }
  return false;
}

// Takes the best of several tiers: 1000 for the alias target, 950 for an exact symbol form, 900
// for an exact name, 800 minus the extra characters for a symbol prefix, 700 for a name prefix,
// 600 for a word prefix and 400 for a substring. A score of 0 means no match. E.g. query "aap"
// against form "aapl" scores 800 - 1 = 799.
int score(const Instrument& in, const std::string& q, const std::optional<std::string>& alias) {
  if (alias && in.symbol == *alias) return 1000;
  int best = 0;
  for (const auto& form : symbol_forms(in)) {
    if (form == q)
      best = std::max(best, 950);
    else if (form.starts_with(q))
      best = std::max(best, 800 - static_cast<int>(form.size() - q.size()));
  }
  for (const std::string* name : {&in.name, &in.short_name, &in.name_es}) {
    if (name->empty()) continue;
    std::string n = fold(*name);
    if (n == q)
      best = std::max(best, 900);
    else if (n.starts_with(q))
      best = std::max(best, 700);
    else if (word_starts_with(n, q))
      best = std::max(best, 600);
    else if (q.size() >= 3 && n.find(q) != std::string::npos)
      best = std::max(best, 400);
  }
  return best;
}

}  // namespace

std::vector<const Instrument*> search_instruments(const Catalogue& catalogue, std::string_view query,
                                                  std::optional<AssetClass> asset_class, std::size_t limit) {
  // The query is folded the same way as the symbols and names, so case and accents do not matter.
  // Spaces are then trimmed from both ends. An empty query or a zero limit returns no results.
  std::string q = fold(query);
  while (!q.empty() && q.back() == ' ') q.pop_back();
  while (!q.empty() && q.front() == ' ') q.erase(0, 1);
  if (q.empty() || limit == 0) return {};
  // The alias lookup uses the folded query in upper case, so "oro" and "Oro" both reach the "ORO"
  // entry.
  auto alias = alias_target(to_upper(q));
  std::vector<std::pair<int, const Instrument*>> hits;
  for (const auto& in : catalogue.instruments()) {
    if (asset_class && in.asset_class != *asset_class) continue;
    int s = score(in, q, alias);
    if (s > 0) hits.emplace_back(s, &in);
  }
  // Because the sort is stable, hits with equal score and equal market cap keep catalogue order.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second->market_cap > b.second->market_cap;
  });
  std::vector<const Instrument*> out;
  for (std::size_t i = 0; i < hits.size() && out.size() < limit; ++i) out.push_back(hits[i].second);
  return out;
}

}  // namespace vexa::server::market
