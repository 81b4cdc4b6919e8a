/*
 * Builds the daily market outlook, first as a block of macro indicators in JSON, then as a
 * markdown summary in English or Spanish, and finally as a list of stream event payloads. events
 * calls indicators once and passes the result to summary. summary therefore reads VIX, DXY, the
 * curve spread, breadth and sector order from that JSON, and quotes only the S&P 500, Nasdaq 100,
 * Bitcoin, the 10-year yield, oil and gold itself. Every symbol lookup is dereferenced directly,
 * so each of these symbols has to be present in the catalogue.
 */
#include "market/data/outlook.hpp"

#include <cmath>
#include <cstdio>

#include "market/data/dashboard.hpp"
#include "market/data/events.hpp"
#include "market/data/format.hpp"
#include "market/data/quotes.hpp"

namespace vexa::server::market::outlook {
namespace {

// Formats with a fixed number of decimals, then inserts a comma every three digits to the left of
// the point, stopping before any leading minus. For 1234567.891 with two decimals, "1234567.89"
// gets commas at positions 4 and 1, giving "1,234,567.89". For -123, the only candidate position
// is 1, which is not greater than start, so no comma is inserted.
std::string fixed_text(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // Thousands separators for the integer part.
  auto dot = s.find('.');
  std::size_t end = dot == std::string::npos ? s.size() : dot;
  std::size_t start = s[0] == '-' ? 1 : 0;
  for (int i = static_cast<int>(end) - 3; i > static_cast<int>(start); i -= 3)
    s.insert(static_cast<std::size_t>(i), 1, ',');
  return s;
}

// Zero and positive values get an explicit "+"; negative values already carry the minus from
// snprintf.
std::string signed_pct(double v) {
  std::string out = v >= 0 ? "+" : "";
  out += fixed_text(v, 2);
  out += '%';
  return out;
}

}  // namespace

// The VIX and DXY levels are rounded to two decimals here, and summary later reads those rounded
// values back. Sectors keep the order sector_performance returns them in, because summary takes
// the first entry as the leader and the last as the laggard.
Json indicators(MarketService& market, Seconds now) {
  Quote vix = market.quote(*market.catalogue().find("^VIX"), now);
  Quote dxy = market.quote(*market.catalogue().find("DX-Y.NYB"), now);
  Json curve = dashboard::treasury_yields(market, now);
  Json breadth = dashboard::breadth(market, now);
  Json sectors = Json::array();
  for (const auto& s : dashboard::sector_performance(market, now))
    sectors.push_back({{"sector", s["sector"]}, {"avgChange", s["avgChange"]}});
  return Json{
      {"vix", {{"level", format::fixed(vix.snap.price, 2)}, {"changePercent", quotes::change_percent(vix)}}},
      {"dxy", {{"level", format::fixed(dxy.snap.price, 2)}, {"changePercent", quotes::change_percent(dxy)}}},
      {"treasuryYields", {{"spread2Y10Y", curve["spread2Y10Y"]}, {"isInverted", curve["isInverted"]}}},
      {"breadth", breadth},
      {"sectorPerformance", sectors}};
}

std::string summary(MarketService& market, const Json& ind, Seconds now, text::Lang lang) {
  bool es = lang == text::Lang::es;
  Quote spx = market.quote(*market.catalogue().find("^GSPC"), now);
  Quote ndx = market.quote(*market.catalogue().find("^NDX"), now);
  Quote btc = market.quote(*market.catalogue().find("BTC-USD"), now);
  Quote tnx = market.quote(*market.catalogue().find("^TNX"), now);
  Quote oil = market.quote(*market.catalogue().find("CL=F"), now);
  Quote gold = market.quote(*market.catalogue().find("GC=F"), now);
  double move = quotes::change_percent(spx);
  double ratio = ind["breadth"]["advanceDeclineRatio"].get<double>();
  // Bullish and bearish need both the index move and breadth to agree, and they are tested before
  // the neutral band. For example, +0.8% with an A/D of 1.7 is bullish. The same move with an A/D
  // of 1.2 falls through: its absolute value is not below 0.2, so it is mixed. Any move within
  // ±0.2% that is not bullish or bearish is neutral.
  std::string tone = move > 0.6 && ratio > 1.5     ? (es ? "alcista" : "bullish")
                     : move < -0.6 && ratio < 0.67 ? (es ? "bajista" : "bearish")
                     : std::abs(move) < 0.2        ? "neutral"  // the same word in Spanish
                                                   : (es ? "mixto" : "mixed");
  const auto& sectors = ind["sectorPerformance"];
  // With no sectors, both names are empty and the equities sentence is printed with blanks.
  std::string leader = sectors.empty() ? "" : sectors.front()["sector"].get<std::string>();
  std::string laggard = sectors.empty() ? "" : sectors.back()["sector"].get<std::string>();
  // Multiplies the spread by 100 to express percentage points in basis points, then rounds. For
  // example, 0.347 becomes 35. The rates bullet calls the curve inverted only when this rounded
  // value is negative.
  double spread_bp = std::round(ind["treasuryYields"]["spread2Y10Y"].get<double>() * 100);
  std::string out;
  out += es ? "## Perspectiva diaria del mercado\n\n" : "## Daily Market Outlook\n\n";
  if (es) {
    out += "**Renta variable de EE. UU.:** el S&P 500 " + std::string(move >= 0 ? "sube" : "cae") + " un " +
           fixed_text(std::abs(move), 2) + "% hasta " + fixed_text(spx.snap.price, 2) + "; el Nasdaq 100 " +
           signed_pct(quotes::change_percent(ndx)) + ". Lidera " + leader + " y se queda atrás " + laggard +
           ".\n\n";
  } else {
    out += "**US equities:** the S&P 500 is " + std::string(move >= 0 ? "up " : "down ") +
           fixed_text(std::abs(move), 2) + "% at " + fixed_text(spx.snap.price, 2) + "; the Nasdaq 100 is " +
           signed_pct(quotes::change_percent(ndx)) + ". " + leader + " leads while " + laggard + " lags.\n\n";
  }
  out += es ? "| Indicador | Nivel | Variación |\n|---|---|---|\n"
            : "| Indicator | Level | Change |\n|---|---|---|\n";
  out += "| VIX | " + fixed_text(ind["vix"]["level"].get<double>(), 2) + " | " +
         signed_pct(ind["vix"]["changePercent"].get<double>()) + " |\n";
  out += "| DXY | " + fixed_text(ind["dxy"]["level"].get<double>(), 2) + " | " +
         signed_pct(ind["dxy"]["changePercent"].get<double>()) + " |\n";
  // The yield itself is shown to three decimals, but its change is shown in basis points rather
  // than percent. For example, 4.250 against a previous 4.180 gives round(7.0) = 7, printed as "+7
  // bp". The "+" is written whenever the price is not below the previous close.
  out += std::string(es ? "| Bono 10 años" : "| 10Y yield") + " | " + fixed_text(tnx.snap.price, 3) + "% | " +
         (tnx.snap.price >= tnx.snap.previous_close ? "+" : "") +
         fixed_text(std::round((tnx.snap.price - tnx.snap.previous_close) * 100), 0) + " bp |\n";
  out += "| Bitcoin | $" + fixed_text(btc.snap.price, 0) + " | " + signed_pct(quotes::change_percent(btc)) +
         " |\n";
  out += std::string(es ? "| Petróleo WTI" : "| WTI oil") + " | $" + fixed_text(oil.snap.price, 2) + " | " +
         signed_pct(quotes::change_percent(oil)) + " |\n";
  out += std::string(es ? "| Oro" : "| Gold") + " | $" + fixed_text(gold.snap.price, 2) + " | " +
         signed_pct(quotes::change_percent(gold)) + " |\n\n";
  const auto& b = ind["breadth"];
  if (es) {
    out += "- Amplitud: " + std::to_string(b["advancers"].get<int>()) + " valores suben y " +
           std::to_string(b["decliners"].get<int>()) + " bajan (A/D " + fixed_text(ratio, 2) + ").\n";
    out += "- Tipos: el diferencial 2s10s está en " + std::string(spread_bp >= 0 ? "+" : "") +
           fixed_text(spread_bp, 0) + " pb" + (spread_bp < 0 ? ", curva invertida.\n" : ".\n");
  } else {
    out += "- Breadth: " + std::to_string(b["advancers"].get<int>()) + " advancers against " +
           std::to_string(b["decliners"].get<int>()) + " decliners (A/D " + fixed_text(ratio, 2) + ").\n";
    out += "- Rates: the 2s10s spread stands at " + std::string(spread_bp >= 0 ? "+" : "") +
           fixed_text(spread_bp, 0) + " bp" + (spread_bp < 0 ? ", an inverted curve.\n" : ".\n");
  }
  // Only the first high-importance entry the calendar yields without an actual value is printed.
  // If there is none, the bullet is omitted.
  for (const auto& e : events::economic_calendar(market, now, lang)) {
    if (e["actual"].is_null() && e["importance"] == "high") {
      out += (es ? "- Próximo dato clave: " : "- Next key release: ") + e["name"].get<std::string>() + " (" +
             e["date"].get<std::string>() + ").\n";
      break;
    }
  }
  out += es ? "\n**Tono:** " + tone + ". Datos del mercado simulado de Vexa.\n"
            : "\n**Tone:** " + tone + ". Figures from Vexa's simulated market.\n";
  return out;
}

std::vector<Json> events(MarketService& market, Seconds now, text::Lang lang) {
  std::vector<Json> out;
  Json ind = indicators(market, now);
  out.push_back({{"type", "data"}, {"section", "macro_indicators"}, {"data", ind}});
  std::string text = summary(market, ind, now, lang);
  // Pieces of a few words, cut after spaces or line ends, as a writer would stream them.
  std::size_t start = 0;
  while (start < text.size()) {
    // Each chunk aims at 24 bytes, then grows until the byte before the cut is a space or newline,
    // or the text runs out. "## Daily Market Outlook\n" is exactly 24 bytes ending in a newline,
    // so it becomes the first chunk unchanged. Because cuts fall only after ASCII whitespace,
    // multi-byte accented letters in the Spanish text are never split.
    std::size_t end = std::min(text.size(), start + 24);
    while (end < text.size() && text[end - 1] != ' ' && text[end - 1] != '\n') ++end;
    out.push_back({{"type", "summary_chunk"}, {"content", text.substr(start, end - start)}});
    start = end;
  }
  // The timestamp comes from the service clock, not from the now argument.
  out.push_back({{"type", "done"}, {"generatedAt", format::iso_ms(market.now_ms())}});
  return out;
}

}  // namespace vexa::server::market::outlook
