/*
 * Turns the outcomes of the planned tool calls into the built-in answer: markdown, an optional
 * chart payload, news sources, follow-up questions and a confidence. compose_answer takes one of
 * three paths: document excerpts only, a cannot-answer reply, or the full body. For the full body
 * it walks the outcomes in order and hands each successful result to a section writer chosen by
 * tool name in section_for, with generic_section for tools that have none. Most sections read JSON
 * through num and str, so missing or mistyped fields drop a row or show zero. Text taken from data
 * passes through plain and cell before it enters markdown.
 */
#include "assistant/answerer/compose.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "assistant/answerer/numbers.hpp"

namespace vexa::server::assistant {
namespace {

using Json = nlohmann::json;
using text::Lang;

// Spanish only for Lang::es; every other language gets the English text.
std::string tr(Lang lang, std::string_view en, std::string_view es) {
  return std::string(lang == Lang::es ? es : en);
}

// Tries the keys in order and returns the first that holds a number. With keys {"price", "mid"}
// and {"price": "10", "mid": 9.5}, the string is skipped and 9.5 is returned. A non-object gives
// nothing.
std::optional<double> num(const Json& j, std::initializer_list<const char*> keys) {
  if (!j.is_object()) return std::nullopt;
  for (const char* k : keys) {
    auto it = j.find(k);
    if (it != j.end() && it->is_number()) return it->get<double>();
  }
  return std::nullopt;
}

// Empty string for a non-object, a missing key or a non-string value, so callers test emptiness
// instead of presence.
std::string str(const Json& j, const char* key) {
  if (!j.is_object()) return {};
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Table cells never break the table: no pipes, no line breaks.
std::string cell(std::string s) {
  // "A|B" becomes "A B": a pipe would add a column and a line break would end the row early.
  for (auto& c : s)
    if (c == '|' || c == '\n' || c == '\r') c = ' ';
  return s;
}

// Markdown special characters in texts that come from data (names, headlines) are shown as they are.
std::string plain(const std::string& s) {
  // Angle brackets become HTML entities and *, _, `, [ and ] get a backslash, so "x_y <z>" renders
  // as "x\_y &lt;z&gt;". All other characters pass unchanged.
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '*' || c == '_' || c == '`' || c == '[' || c == ']') out += std::string("\\") + c;
    else out += c;
  }
  return out;
}

// Writes a header row and a separator with the first column left-aligned and the rest
// right-aligned ("---:"), then the rows. Row widths are not checked against the header. The
// trailing blank line keeps the text that follows out of the table.
std::string table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows) {
  std::string out = "|";
  for (const auto& h : head) {
    out += ' ';
    out += cell(h);
    out += " |";
  }
  out += "\n|";
  for (std::size_t i = 0; i < head.size(); ++i) out += i == 0 ? "---|" : "---:|";
  out += "\n";
  for (const auto& r : rows) {
    out += "|";
    for (const auto& c : r) {
      out += ' ';
      out += cell(c);
      out += " |";
    }
    out += "\n";
  }
  return out + "\n";
}

// Returns the first successful outcome of `tool`, also requiring args.symbol to match when a
// symbol is given. Failed outcomes are skipped, and nullptr means none matched.
const ToolOutcome* find_result(const std::vector<ToolOutcome>& outcomes, const std::string& tool,
                        const std::string& symbol = "") {
  for (const auto& o : outcomes) {
    if (!o.ok || o.tool != tool) continue;
    if (symbol.empty() || str(o.args, "symbol") == symbol) return &o;
  }
  return nullptr;
}

// "currency" wins when present. "quote_currency" is the fallback, and an empty result leaves money
// formatting without a currency.
std::string currency_of(const Json& q) {
  std::string c = str(q, "currency");
  if (!c.empty()) return c;
  return str(q, "quote_currency");
}

// " (Name)" with the name escaped, or nothing when the quote has no name, so it can be appended
// directly after the symbol.
std::string display_name(const Json& q) {
  std::string name = str(q, "name");
  return name.empty() ? "" : " (" + plain(name) + ")";
}

// A quote with neither price nor mid yields an empty section, so that tool adds nothing to the
// body.
std::string quote_section(const Json& q, Lang lang) {
  std::string symbol = str(q, "symbol");
  auto price = num(q, {"price", "mid"});
  if (!price) return {};
  std::string cur = currency_of(q);
  auto change = num(q, {"change", "todaysChange"});
  auto pct = num(q, {"changePercent", "todaysChangePerc"});
  std::string out = "**" + plain(symbol) + "**" + display_name(q) + tr(lang, " is trading at **", " cotiza a **") +
                    numbers::money(*price, cur) + "**";
  // The absolute change is shown only beside a percent change. Without a percent, the sentence
  // simply ends.
  if (pct) {
    out += ", " + numbers::signed_percent(*pct);
    if (change) out += " (" + numbers::signed_fixed(*change, 2) + ")";
    out += tr(lang, " on the day.", " en la sesión.");
  } else {
    out += ".";
  }
  out += "\n\n";
  std::vector<std::vector<std::string>> rows;
  // Adds a row only for a present value. Amounts are money in the quote's currency unless `money`
  // is false, which shows a whole number.
  auto add = [&](std::string_view en, std::string_view es, std::optional<double> v, bool money = true) {
    if (v) rows.push_back({tr(lang, en, es), money ? numbers::money(*v, cur) : numbers::whole(*v)});
  };
  add("Open", "Apertura", num(q, {"open"}));
  add("High", "Máximo", num(q, {"high"}));
  add("Low", "Mínimo", num(q, {"low"}));
  add("Previous close", "Cierre anterior", num(q, {"previousClose"}));
  if (auto b = num(q, {"bid"})) add("Bid", "Compra", b);
  if (auto a = num(q, {"ask"})) add("Ask", "Venta", a);
  // Volume and both 52-week figures count only when positive, so a zero is treated like a missing
  // field.
  if (auto v = num(q, {"volume"}); v && *v > 0) add("Volume", "Volumen", v, false);
  if (auto h = num(q, {"week52High"}); h && *h > 0) add("52-week high", "Máximo de 52 semanas", h);
  if (auto l = num(q, {"week52Low"}); l && *l > 0) add("52-week low", "Mínimo de 52 semanas", l);
  if (!rows.empty()) out += table({tr(lang, "Figure", "Dato"), tr(lang, "Value", "Valor")}, rows);

  // A short reading of where the price stands.
  std::string reading;
  if (pct) {
    // Boundaries are inclusive at the strong ends: +2 reads as strong and -2 as heavy, 1.5 reads
    // as modestly positive and -0.5 as modestly negative.
    double p = *pct;
    reading = p >= 2    ? tr(lang, "A strong session: buyers are clearly in control today.",
                             "Una sesión fuerte: los compradores dominan hoy.")
              : p > 0   ? tr(lang, "A modestly positive session.", "Una sesión moderadamente positiva.")
              : p == 0  ? tr(lang, "Flat on the day.", "Sin cambios en la sesión.")
              : p > -2  ? tr(lang, "A modestly negative session.", "Una sesión moderadamente negativa.")
                        : tr(lang, "A heavy session: sellers are in control today.",
                             "Una sesión dura: los vendedores dominan hoy.");
  }
  auto high = num(q, {"week52High"});
  if (high && *high > 0) {
    // A price of 90 against a 52-week high of 100 gives -10, shown as 10 percent below the high.
    double gap = (*price - *high) / *high * 100;
    reading += " " + tr(lang, "The price is ", "El precio está ") + numbers::percent(std::abs(gap)) +
               tr(lang, " below its 52-week high.", " por debajo de su máximo de 52 semanas.");
  }
  std::string state = str(q, "marketState");
  // Only the exact state "CLOSED" adds the last-traded-price remark.
  if (state == "CLOSED")
    reading += " " + tr(lang, "The market is closed: this is the last traded price.",
                        "El mercado está cerrado: es el último precio negociado.");
  if (!reading.empty()) out += reading + "\n\n";
  return out;
}

// Rows without a numeric changePercent are left out of both the table and the leader/laggard pick.
// Missing first or last closes show as zero.
std::string compare_section(const Json& result, Lang lang) {
  const Json& rows = result.value("results", Json::array());
  if (rows.empty()) return {};
  std::string range = str(result, "range");
  std::vector<std::vector<std::string>> table_rows;
  const Json* best = nullptr;
  const Json* worst = nullptr;
  for (const auto& r : rows) {
    auto change = num(r, {"changePercent"});
    if (!change) continue;
    table_rows.push_back({plain(str(r, "symbol")), numbers::price(num(r, {"firstClose"}).value_or(0)),
                          numbers::price(num(r, {"lastClose"}).value_or(0)), numbers::signed_percent(*change)});
    // best and worst point into `rows`, which stays alive for the whole function, so the summary
    // below can read them.
    if (!best || *change > (*best)["changePercent"].get<double>()) best = &r;
    if (!worst || *change < (*worst)["changePercent"].get<double>()) worst = &r;
  }
  std::string out = "### " + tr(lang, "Performance over ", "Rendimiento en ") + range + "\n\n";
  out += table({tr(lang, "Symbol", "Símbolo"), tr(lang, "First close", "Primer cierre"),
                tr(lang, "Last close", "Último cierre"), tr(lang, "Change", "Variación")},
               table_rows);
  // Needs two different rows. Leaders at +12.5 and -3 give a gap of 15.5 percentage points.
  if (best && worst && best != worst) {
    double gap = (*best)["changePercent"].get<double>() - (*worst)["changePercent"].get<double>();
    out += "**" + plain(str(*best, "symbol")) + "**" + tr(lang, " led over the period, ", " lideró en el periodo, ") +
           numbers::fixed(gap, 2) + tr(lang, " percentage points ahead of **", " puntos porcentuales por delante de **") +
           plain(str(*worst, "symbol")) + "**.\n\n";
  }
  return out;
}

// Fewer than two bars gives no section, since a move needs a start and an end.
std::string bars_section(const Json& result, Lang lang) {
  const Json& bars = result.value("bars", Json::array());
  if (bars.size() < 2) return {};
  double first = bars.front().value("close", 0.0);
  double last = bars.back().value("close", 0.0);
  // High and low are seeded from the first bar. A bar missing either field keeps the running value
  // instead of pulling it toward zero.
  double high = bars.front().value("high", 0.0), low = bars.front().value("low", 0.0);
  for (const auto& b : bars) {
    high = std::max(high, b.value("high", high));
    low = std::min(low, b.value("low", low));
  }
  std::string out = "### " + tr(lang, "Price history (", "Histórico de precios (") + str(result, "range") + ")\n\n";
  out += tr(lang, "From ", "De ") + numbers::price(first) + tr(lang, " to ", " a ") + numbers::price(last);
  // The move is skipped when the first close is zero. A close of 50 rising to 55 shows +10%.
  if (first != 0) out += " (" + numbers::signed_percent((last - first) / first * 100) + ")";
  out += tr(lang, "; range ", "; rango ") + numbers::price(low) + " – " + numbers::price(high) + ".\n\n";
  return out;
}

std::string technicals_section(const Json& t, Lang lang) {
  std::vector<std::vector<std::string>> rows;
  std::string reading;
  // The RSI reading uses inclusive thresholds: 70 or more is overbought, 30 or less is oversold,
  // anything between is neutral.
  if (t.contains("rsi") && t["rsi"].is_object()) {
    if (auto v = num(t["rsi"], {"value"})) {
      rows.push_back({"RSI", numbers::fixed(*v, 2) + " (" + plain(str(t["rsi"], "interpretation")) + ")"});
      reading += *v >= 70   ? tr(lang, "Momentum is stretched (overbought territory). ",
                                 "El impulso está estirado (zona de sobrecompra). ")
                 : *v <= 30 ? tr(lang, "Momentum is washed out (oversold territory). ",
                                 "El impulso está agotado (zona de sobreventa). ")
                            : tr(lang, "Momentum is neutral. ", "El impulso es neutral. ");
    }
  }
  auto price = num(t, {"price"});
  if (t.contains("sma") && t["sma"].is_object()) {
    for (const char* k : {"sma20", "sma50", "sma200"}) {
      if (auto v = num(t["sma"], {k})) {
        // k + 3 skips the "sma" prefix, so "sma200" is labelled "SMA 200".
        std::string label = std::string("SMA ") + (k + 3);
        rows.push_back({label, numbers::price(*v)});
      }
    }
    // A price of 105 against an SMA 50 of 100 reads as 5 percent above, and 95 as 5 percent below,
    // with the sign dropped by negating. Skipped without a positive average or a price.
    if (auto sma50 = num(t["sma"], {"sma50"}); sma50 && price && *sma50 > 0) {
      double gap = (*price - *sma50) / *sma50 * 100;
      reading += (gap >= 0 ? tr(lang, "The price is ", "El precio está ") + numbers::percent(gap) +
                                 tr(lang, " above its 50-day average. ", " por encima de su media de 50 sesiones. ")
                           : tr(lang, "The price is ", "El precio está ") + numbers::percent(-gap) +
                                 tr(lang, " below its 50-day average. ", " por debajo de su media de 50 sesiones. "));
    }
  }
  if (t.contains("macd") && t["macd"].is_object()) {
    if (auto v = num(t["macd"], {"value"}))
      rows.push_back({"MACD", numbers::fixed(*v, 4) + " / " + numbers::fixed(num(t["macd"], {"signal"}).value_or(0), 4) +
                                  " (" + plain(str(t["macd"], "interpretation")) + ")"});
  }
  if (t.contains("bbands") && t["bbands"].is_object()) {
    auto up = num(t["bbands"], {"upper"});
    auto lo = num(t["bbands"], {"lower"});
    // Bollinger bands need both the upper and the lower band, or no row is added.
    if (up && lo)
      rows.push_back({tr(lang, "Bollinger bands", "Bandas de Bollinger"), numbers::price(*lo) + " – " + numbers::price(*up)});
  }
  // No section when no indicator produced a row. Every reading sentence comes with a row, so no
  // reading is lost here.
  if (rows.empty()) return {};
  std::string out = "### " + tr(lang, "Technicals", "Análisis técnico") + "\n\n";
  out += table({tr(lang, "Indicator", "Indicador"), tr(lang, "Value", "Valor")}, rows);
  if (!reading.empty()) out += reading + "\n\n";
  return out;
}

// A market structure line needs a bias; its reason is appended after a dash only when present.
std::string structure_section(const Json& s, Lang lang) {
  std::string bias = str(s, "bias");
  if (bias.empty()) return {};
  std::string out = tr(lang, "Market structure: **", "Estructura de mercado: **") + plain(bias) + "**";
  std::string reason = str(s, "biasReason");
  if (!reason.empty()) out += " — " + plain(reason);
  return out + "\n\n";
}

// Every figure comes from keyStats, so a result without it adds nothing.
std::string fundamentals_section(const Json& f, Lang lang) {
  if (!f.contains("keyStats")) return {};
  const Json& k = f["keyStats"];
  std::string cur = str(k, "currency");
  std::vector<std::vector<std::string>> rows;
  // Kind codes: 0 is a compact number with the currency appended unless it is empty or USD, 1 is
  // two decimals, 2 is a percent, and 3 is money. A market cap with currency "EUR" gets " EUR"
  // after the compact figure.
  auto add = [&](std::string_view en, std::string_view es, const char* key, int kind) {
    auto v = num(k, {key});
    if (!v) return;
    std::string text = kind == 0   ? numbers::compact(*v) + (cur.empty() || cur == "USD" ? "" : " " + cur)
                       : kind == 1 ? numbers::fixed(*v, 2)
                       : kind == 2 ? numbers::percent(*v)
                                   : numbers::money(*v, cur);
    rows.push_back({tr(lang, en, es), text});
  };
  add("Market cap", "Capitalización", "marketCap", 0);
  add("P/E", "PER", "peRatio", 1);
  add("Price/sales", "Precio/ventas", "priceToSales", 1);
  add("EV/EBITDA", "EV/EBITDA", "evToEbitda", 1);
  add("EPS (trailing)", "BPA (últimos 12 meses)", "basicEps", 3);
  add("Revenue (trailing)", "Ingresos (últimos 12 meses)", "revenue", 0);
  add("Net income (trailing)", "Beneficio neto (últimos 12 meses)", "netIncome", 0);
  add("Return on equity", "Rentabilidad sobre fondos propios", "roe", 2);
  add("Debt/equity", "Deuda/fondos propios", "debtToEquity", 1);
  add("Dividend yield", "Rentabilidad por dividendo", "dividendYield", 2);
  if (rows.empty()) return {};
  std::string out = "### " + tr(lang, "Fundamentals", "Fundamentales") + "\n\n";
  out += table({tr(lang, "Metric", "Métrica"), tr(lang, "Value", "Valor")}, rows);
  // P/E above 35 reads as demanding and below 15 as modest. Anything from 15 to 35, such as 20,
  // reads as middle range.
  if (auto pe = num(k, {"peRatio"})) {
    out += *pe > 35   ? tr(lang, "The valuation is demanding: the market prices in strong growth.",
                           "La valoración es exigente: el mercado descuenta un fuerte crecimiento.")
           : *pe < 15 ? tr(lang, "The valuation is modest relative to earnings.",
                           "La valoración es moderada en relación con los beneficios.")
                      : tr(lang, "The valuation sits in a middle range relative to earnings.",
                           "La valoración está en una zona media en relación con los beneficios.");
    out += "\n\n";
  }
  return out;
}

std::string earnings_section(const Json& e, Lang lang) {
  const Json& history = e.value("history", Json::array());
  std::vector<std::vector<std::string>> rows;
  // Takes at most the first four history entries in the order given. Missing EPS figures and
  // surprises show as zero.
  for (std::size_t i = 0; i < history.size() && rows.size() < 4; ++i) {
    const Json& h = history[i];
    rows.push_back({str(h, "date"), str(h, "period"), numbers::fixed(num(h, {"epsActual"}).value_or(0), 2),
                    numbers::fixed(num(h, {"epsEstimate"}).value_or(0), 2),
                    numbers::signed_percent(num(h, {"epsSurprisePercent"}).value_or(0))});
  }
  std::string out = "### " + tr(lang, "Earnings", "Resultados") + "\n\n";
  if (!rows.empty())
    out += table({tr(lang, "Date", "Fecha"), tr(lang, "Period", "Periodo"), tr(lang, "EPS", "BPA"),
                  tr(lang, "Estimate", "Estimación"), tr(lang, "Surprise", "Sorpresa")},
                 rows);
  if (e.contains("nextEarnings") && e["nextEarnings"].is_object()) {
    const Json& n = e["nextEarnings"];
    out += tr(lang, "Next report: ", "Próximo informe: ") + str(n, "date") + " (" + plain(str(n, "period")) + ")";
    if (auto est = num(n, {"epsEstimate"})) out += tr(lang, ", EPS estimate ", ", BPA estimado ") + numbers::fixed(*est, 2);
    out += ".\n\n";
  }
  // Empty when there are no history rows and no nextEarnings key, so the heading is not shown
  // alone.
  return rows.empty() && !e.contains("nextEarnings") ? std::string{} : out;
}

std::string ratings_section(const Json& r, Lang lang) {
  std::string consensus = str(r, "consensus");
  // No consensus, no section. Rating counts default to zero when the ratings object lacks them.
  if (consensus.empty()) return {};
  std::string out = "### " + tr(lang, "Analysts", "Analistas") + "\n\n";
  out += tr(lang, "Consensus: **", "Consenso: **") + plain(consensus) + "**";
  if (r.contains("ratings")) {
    const Json& c = r["ratings"];
    out += " — " + numbers::whole(num(c, {"strongBuy"}).value_or(0) + 0) + tr(lang, " strong buy, ", " compra fuerte, ") +
           numbers::whole(num(c, {"buy"}).value_or(0)) + tr(lang, " buy, ", " compra, ") +
           numbers::whole(num(c, {"hold"}).value_or(0)) + tr(lang, " hold, ", " mantener, ") +
           numbers::whole(num(c, {"sell"}).value_or(0)) + tr(lang, " sell.", " venta.");
  }
  out += "\n\n";
  if (r.contains("priceTarget")) {
    const Json& t = r["priceTarget"];
    auto median = num(t, {"median"});
    auto current = num(t, {"current"});
    if (median && current && *current > 0) {
      // A median target of 120 against a current price of 100 shows +20%. The line is skipped
      // unless the current price is positive.
      double upside = (*median - *current) / *current * 100;
      out += tr(lang, "Median price target ", "Precio objetivo mediano ") + numbers::price(*median) + " (" +
             numbers::signed_percent(upside) + tr(lang, " from ", " desde ") + numbers::price(*current) + "), " +
             tr(lang, "range ", "rango ") + numbers::price(num(t, {"low"}).value_or(0)) + " – " +
             numbers::price(num(t, {"high"}).value_or(0)) + ".\n\n";
    }
  }
  return out;
}

std::string news_section(const Json& result, Lang lang, Json& sources) {
  const Json& items = result.value("news", Json::array());
  // An empty news list still yields a sentence, so a news question always says something.
  if (items.empty()) return tr(lang, "No recent news was found.", "No se han encontrado noticias recientes.") + "\n\n";
  std::string out = "### " + tr(lang, "Latest news", "Últimas noticias") + "\n\n";
  double sentiment_sum = 0;
  int n = 0;
  for (const auto& item : items) {
    std::string url = str(item, "url");
    std::string headline = str(item, "headline");
    out += "- [" + plain(headline) + "](" + url + ") — " + plain(str(item, "source")) + ", " +
           str(item, "created_at").substr(0, 10) + " (" + plain(str(item, "sentiment_band")) + ")\n";
    // Only items with a URL become sources, and each source is paired with its raw headline.
    if (!url.empty()) sources.push_back({{"url", url}, {"title", headline}});
    if (auto s = num(item, {"sentiment_score"})) {
      sentiment_sum += *s;
      ++n;
    }
  }
  out += "\n";
  if (n > 0) {
    // Averages only the items with a numeric score, and the bounds are strict. Scores 0.4, 0.1 and
    // -0.2 average 0.1, which reads as mixed.
    double avg = sentiment_sum / n;
    out += avg > 0.15    ? tr(lang, "The tone of the coverage is positive.", "El tono de la cobertura es positivo.")
           : avg < -0.15 ? tr(lang, "The tone of the coverage is negative.", "El tono de la cobertura es negativo.")
                         : tr(lang, "The tone of the coverage is mixed.", "El tono de la cobertura es mixto.");
    out += "\n\n";
  }
  return out;
}

// Only the last timeline entry is reported. It needs both avgSentiment and count.
std::string sentiment_section(const Json& result, Lang lang) {
  const Json& timeline = result.value("timeline", Json::array());
  if (timeline.empty()) return {};
  const Json& last = timeline.back();
  auto avg = num(last, {"avgSentiment"});
  auto count = num(last, {"count"});
  if (!avg || !count) return {};
  return tr(lang, "Latest day of coverage (", "Último día con cobertura (") + str(last, "date") + "): " +
         numbers::whole(*count) + tr(lang, " articles, average sentiment ", " artículos, sentimiento medio ") +
         numbers::price(*avg) + ".\n\n";
}

// Percent change is read from "percent_change", falling back to "changePercent". Missing numbers
// show as zero.
std::vector<std::vector<std::string>> mover_rows(const Json& list) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& r : list)
    rows.push_back({plain(str(r, "symbol")), plain(str(r, "name")), numbers::price(num(r, {"price"}).value_or(0)),
                    numbers::signed_percent(num(r, {"percent_change", "changePercent"}).value_or(0))});
  return rows;
}

std::string movers_section(const Json& m, Lang lang) {
  std::vector<std::string> head = {tr(lang, "Symbol", "Símbolo"), tr(lang, "Name", "Nombre"),
                                   tr(lang, "Price", "Precio"), tr(lang, "Change", "Variación")};
  std::string out;
  // Gainers come before losers, each only when non-empty. When both are missing the result is
  // empty.
  if (m.contains("gainers") && !m["gainers"].empty())
    out += "### " + tr(lang, "Top gainers", "Más suben") + "\n\n" + table(head, mover_rows(m["gainers"]));
  if (m.contains("losers") && !m["losers"].empty())
    out += "### " + tr(lang, "Top losers", "Más bajan") + "\n\n" + table(head, mover_rows(m["losers"]));
  return out;
}

std::string sectors_section(const Json& result, Lang lang) {
  // Accepts either an object holding "sectors" or the array itself; overview_section passes
  // sectorPerformance here.
  Json sectors = result.contains("sectors") ? result["sectors"] : result;
  if (!sectors.is_array() || sectors.empty()) return {};
  // Copied into a vector so it can be sorted by avgChange, highest first, with missing values as
  // zero. The first entry is named leading and the last lagging; a single sector is named both.
  std::vector<Json> list(sectors.begin(), sectors.end());
  std::sort(list.begin(), list.end(),
            [](const Json& a, const Json& b) { return a.value("avgChange", 0.0) > b.value("avgChange", 0.0); });
  std::vector<std::vector<std::string>> rows;
  for (const auto& s : list) rows.push_back({plain(str(s, "sector")), numbers::signed_percent(s.value("avgChange", 0.0))});
  std::string out = "### " + tr(lang, "Sectors today", "Sectores hoy") + "\n\n";
  out += table({tr(lang, "Sector", "Sector"), tr(lang, "Average change", "Variación media")}, rows);
  out += tr(lang, "Leading: **", "Lidera: **") + plain(str(list.front(), "sector")) + tr(lang, "**; lagging: **", "**; a la cola: **") +
         plain(str(list.back(), "sector")) + "**.\n\n";
  return out;
}

std::string screen_section(const Json& result, Lang lang) {
  const Json& rows_json = result.value("results", Json::array());
  // An empty screen says so instead of returning nothing.
  if (rows_json.empty()) return tr(lang, "No stock matched the screen.", "Ninguna acción cumple el filtro.") + "\n\n";
  std::vector<std::vector<std::string>> rows;
  for (const auto& r : rows_json)
    rows.push_back({plain(str(r, "symbol")), plain(str(r, "name")), plain(str(r, "sector")),
                    numbers::price(num(r, {"price"}).value_or(0)),
                    numbers::signed_percent(num(r, {"changePercent"}).value_or(0))});
  return "### " + tr(lang, "Screen results", "Resultado del filtro") + "\n\n" +
         table({tr(lang, "Symbol", "Símbolo"), tr(lang, "Name", "Nombre"), tr(lang, "Sector", "Sector"),
                tr(lang, "Price", "Precio"), tr(lang, "Change", "Variación")},
               rows);
}

std::string overview_section(const Json& o, Lang lang) {
  std::string out;
  if (o.contains("indices") && o["indices"].is_array() && !o["indices"].empty()) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& i : o["indices"]) {
      auto price = num(i, {"price", "value"});
      auto pct = num(i, {"changePercent", "percent_change", "change_percent"});
      // An index is listed only with both a level and a percent change, each read under any of its
      // alternative keys. Its name falls back to its symbol.
      if (!price || !pct) continue;
      rows.push_back({plain(str(i, "name").empty() ? str(i, "symbol") : str(i, "name")), numbers::price(*price),
                      numbers::signed_percent(*pct)});
    }
    if (!rows.empty())
      out += "### " + tr(lang, "Indices", "Índices") + "\n\n" +
             table({tr(lang, "Index", "Índice"), tr(lang, "Level", "Nivel"), tr(lang, "Change", "Variación")}, rows);
  }
  if (o.contains("marketBreadth") && o["marketBreadth"].is_object()) {
    const Json& b = o["marketBreadth"];
    // Breadth needs an advancers count. Decliners default to zero.
    if (auto adv = num(b, {"advancers"}))
      out += tr(lang, "Breadth: ", "Amplitud: ") + numbers::whole(*adv) + tr(lang, " advancers against ", " valores al alza frente a ") +
             numbers::whole(num(b, {"decliners"}).value_or(0)) + tr(lang, " decliners (", " a la baja (") +
             plain(str(b, "signal")) + ").\n\n";
  }
  if (o.contains("sectorPerformance")) out += sectors_section(o["sectorPerformance"], lang);
  return out;
}

// Figures of a result nobody wrote a section for: its plain fields and the first rows of its first list.
std::string generic_section(const std::string& title, const Json& r, Lang lang) {
  if (!r.is_object()) return {};
  std::vector<std::vector<std::string>> rows;
  const Json* list = nullptr;
  for (auto it = r.begin(); it != r.end(); ++it) {
    const Json& v = it.value();
    if (v.is_number()) rows.push_back({it.key(), v.is_number_integer() ? numbers::whole(v.get<double>()) : numbers::price(v.get<double>())});
    else if (v.is_string() && v.get<std::string>().size() <= 60 && !v.get<std::string>().starts_with("http"))
      rows.push_back({it.key(), plain(v.get<std::string>())});
    else if (v.is_object()) {
      for (auto jt = v.begin(); jt != v.end() && rows.size() < 14; ++jt) {
        if (jt.value().is_number())
          rows.push_back({it.key() + "." + jt.key(), numbers::price(jt.value().get<double>())});
        else if (jt.value().is_string() && jt.value().get<std::string>().size() <= 60)
          rows.push_back({it.key() + "." + jt.key(), plain(jt.value().get<std::string>())});
      }
    } else if (v.is_array() && !list && !v.empty() && v.front().is_object())
      list = &v;
    if (rows.size() >= 14) break;
  }
  std::string out = "### " + title + "\n\n";
  if (!rows.empty()) out += table({tr(lang, "Field", "Campo"), tr(lang, "Value", "Valor")}, rows);
  if (list) {
    std::vector<std::string> head;
    // Columns are up to five keys of the first item whose values are primitive, skipping strings
    // over 40 bytes. At most five items are shown. A key missing from a later item gives an empty
    // cell, and booleans show as yes or no.
    for (auto it = list->front().begin(); it != list->front().end() && head.size() < 5; ++it)
      if (it.value().is_primitive() && !(it.value().is_string() && it.value().get<std::string>().size() > 40))
        head.push_back(it.key());
    std::vector<std::vector<std::string>> list_rows;
    for (std::size_t i = 0; i < list->size() && i < 5; ++i) {
      std::vector<std::string> row;
      for (const auto& h : head) {
        const Json& v = (*list)[i].contains(h) ? (*list)[i][h] : Json();
        row.push_back(v.is_number()   ? (v.is_number_integer() ? numbers::whole(v.get<double>()) : numbers::price(v.get<double>()))
                      : v.is_string() ? plain(v.get<std::string>())
                      : v.is_boolean() ? (v.get<bool>() ? "yes" : "no")
                                       : "");
      }
      list_rows.push_back(std::move(row));
    }
    if (!head.empty()) out += table(head, list_rows);
  }
  // Nothing usable means no section, not a lone heading.
  return rows.empty() && !list ? std::string{} : out;
}

std::string portfolio_section(const Json& p, Lang lang) {
  const Json& holdings = p.value("holdings", Json::array());
  // An empty portfolio gets guidance on adding holdings instead of a table of zeros.
  if (holdings.empty())
    return tr(lang,
              "Your portfolio has no holdings yet. Add what you own in the Portfolio panel (symbol, quantity and "
              "average cost) and ask me again: I will value it and tell you how it is doing.",
              "Tu cartera todavía no tiene posiciones. Añade lo que tienes en el panel Cartera (símbolo, cantidad y "
              "coste medio) y vuelve a preguntarme: la valoraré y te diré cómo va.") +
           "\n\n";
  // Totals are formatted as USD. Missing figures show as zero.
  double value = num(p, {"totalValue"}).value_or(0);
  double profit = num(p, {"unrealizedPL"}).value_or(0);
  double day = num(p, {"dayChange"}).value_or(0);
  std::string out = tr(lang, "Your portfolio is worth **", "Tu cartera vale **") + numbers::money(value, "USD") +
                    "**" + tr(lang, " across ", " en ") + numbers::whole(num(p, {"count"}).value_or(0)) +
                    tr(lang, " holdings. ", " posiciones. ");
  out += tr(lang, "Unrealized profit: ", "Beneficio no realizado: ") + numbers::money(profit, "USD") + " (" +
         numbers::signed_percent(num(p, {"unrealizedPLPercent"}).value_or(0)) + tr(lang, " on a cost of ", " sobre un coste de ") +
         numbers::money(num(p, {"totalCost"}).value_or(0), "USD") + "). ";
  out += tr(lang, "Today: ", "Hoy: ") + numbers::money(day, "USD") + " (" +
         numbers::signed_percent(num(p, {"dayChangePercent"}).value_or(0)) + ").\n\n";
  std::vector<std::vector<std::string>> rows;
  const Json* largest = nullptr;
  for (const auto& h : holdings) {
    auto price = num(h, {"currentPrice"});
    rows.push_back({plain(str(h, "symbol")), numbers::quantity(num(h, {"quantity"}).value_or(0)),
                    price ? numbers::price(*price) : "—", numbers::price(num(h, {"marketValue"}).value_or(0)),
                    numbers::price(num(h, {"unrealizedPL"}).value_or(0)),
                    numbers::signed_percent(num(h, {"unrealizedPLPercent"}).value_or(0)),
                    numbers::percent(num(h, {"weightPercent"}).value_or(0))});
    // The largest position is the one with the highest weightPercent; on a tie the earlier holding
    // stays.
    if (!largest || num(h, {"weightPercent"}).value_or(0) > num(*largest, {"weightPercent"}).value_or(0)) largest = &h;
  }
  out += table({tr(lang, "Symbol", "Símbolo"), tr(lang, "Quantity", "Cantidad"), tr(lang, "Price", "Precio"),
                tr(lang, "Value", "Valor"), tr(lang, "Profit", "Beneficio"), tr(lang, "Return", "Rentabilidad"),
                tr(lang, "Weight", "Peso")},
               rows);
  // Named only when there is more than one holding. A weight of 40 or more, such as 45, adds the
  // concentration remark.
  if (largest && holdings.size() > 1) {
    double w = num(*largest, {"weightPercent"}).value_or(0);
    out += plain(str(*largest, "symbol")) + tr(lang, " is your largest position at ", " es tu mayor posición con ") +
           numbers::percent(w) + tr(lang, " of the portfolio", " de la cartera") +
           (w >= 40 ? tr(lang, ": a concentrated book, where one name decides most of the result.",
                         ": una cartera concentrada, en la que un solo valor decide casi todo el resultado.")
                    : ".") +
           "\n\n";
  }
  return out;
}

std::string watchlist_section(const Json& w, Lang lang) {
  const Json& symbols = w.value("symbols", Json::array());
  // No symbols in any watchlist gets guidance instead of an empty table.
  if (symbols.empty())
    return tr(lang,
              "Your watchlists are empty. Add symbols from the Explorer (or the star on any asset) and ask me again.",
              "Tus listas están vacías. Añade símbolos desde el Explorador (o con la estrella de cualquier activo) y "
              "vuelve a preguntarme.") +
           "\n\n";
  std::vector<std::vector<std::string>> rows;
  const Json* best = nullptr;
  const Json* worst = nullptr;
  // Named, not iterated as a temporary: `best` and `worst` point into it after the loop.
  const Json quotes = w.value("quotes", Json::array());
  for (const auto& q : quotes) {
    auto price = num(q, {"price", "mid"});
    auto pct = num(q, {"changePercent", "todaysChangePerc"});
    rows.push_back({plain(str(q, "symbol")), plain(str(q, "name")), price ? numbers::price(*price) : "—",
                    pct ? numbers::signed_percent(*pct) : "—"});
    // Quotes without a percent still get a row but take no part in picking the leader and the
    // laggard.
    if (!pct) continue;
    if (!best || *pct > num(*best, {"changePercent", "todaysChangePerc"}).value_or(0)) best = &q;
    if (!worst || *pct < num(*worst, {"changePercent", "todaysChangePerc"}).value_or(0)) worst = &q;
  }
  std::string out = tr(lang, "Your watchlists follow ", "Tus listas siguen ") +
                    numbers::whole(num(w, {"count"}).value_or(0)) + tr(lang, " symbols.", " símbolos.");
  // Fewer quote rows than watched symbols adds "The first ones:" before the table.
  if (rows.size() < symbols.size())
    out += tr(lang, " The first ones:", " Los primeros:");
  out += "\n\n" + table({tr(lang, "Symbol", "Símbolo"), tr(lang, "Name", "Nombre"), tr(lang, "Price", "Precio"),
                          tr(lang, "Change", "Variación")},
                         rows);
  // The leader and laggard line needs two different quotes with a percent.
  if (best && worst && best != worst)
    out += tr(lang, "Leading today: ", "Lidera hoy: ") + plain(str(*best, "symbol")) + " (" +
           numbers::signed_percent(num(*best, {"changePercent", "todaysChangePerc"}).value_or(0)) + ")" +
           tr(lang, "; lagging: ", "; a la cola: ") + plain(str(*worst, "symbol")) + " (" +
           numbers::signed_percent(num(*worst, {"changePercent", "todaysChangePerc"}).value_or(0)) + ").\n\n";
  return out;
}

// What a document says, in its own words: its opening sentences, cut at a sentence end where one comes soon
// enough. The text is the user's, so it is quoted, never interpreted as markdown.
std::string document_excerpt(const std::string& text, std::size_t limit = 600) {
  std::string flat;
  for (char c : text) {
    // Every run of whitespace becomes one space and trailing space is trimmed, so line breaks in
    // the document cannot start markdown blocks.
    bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (blank) {
      if (!flat.empty() && flat.back() != ' ') flat += ' ';
    } else {
      flat += c;
    }
  }
  while (!flat.empty() && flat.back() == ' ') flat.pop_back();
  if (flat.size() <= limit) return flat;
  // Looks for a sentence end at or before `limit`. With limit 600, a period at index 450 keeps 451
  // characters. One at index 200 is below the halfway mark, so the cut moves to the last space
  // instead.
  std::size_t cut = flat.find_last_of(".!?", limit);
  if (cut == std::string::npos || cut < limit / 2) {
    cut = flat.rfind(' ', limit);
    if (cut == std::string::npos) cut = limit;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(flat[cut]) & 0xC0) == 0x80) --cut;
    return flat.substr(0, cut) + " …";
  }
  return flat.substr(0, cut + 1) + " …";
}

std::string document_section(const AttachmentContent& a, Lang lang) {
  std::string out = "**" + plain(a.filename) + "**";
  // "1 page" is singular; any other count is plural.
  if (a.page_count)
    out += " (" + numbers::whole(*a.page_count) + tr(lang, *a.page_count == 1 ? " page)" : " pages)",
                                                     *a.page_count == 1 ? " página)" : " páginas)");
  std::string excerpt = document_excerpt(a.text);
  // A document with no extractable text is still acknowledged, with a note that images are not
  // read.
  if (excerpt.empty()) {
    out += tr(lang, ": I received it, but it holds no text I can read (images are not read yet).",
              ": lo he recibido, pero no contiene texto que pueda leer (las imágenes aún no se leen).");
    return out + "\n\n";
  }
  out += tr(lang, " opens with:", " empieza así:") + "\n\n> " + plain(excerpt) + "\n\n";
  return out;
}

std::string section_title(const std::string& tool, Lang lang) {
  // Headings for tools that use generic_section or share a heading. Any tool missing from the map
  // is titled with its own name.
  static const std::map<std::string, std::pair<std::string_view, std::string_view>> titles = {
      {"get_macro_indicators", {"Macro indicators", "Indicadores macro"}},
      {"get_yield_curve", {"Treasury yields", "Rentabilidad de los bonos del Tesoro"}},
      {"get_economic_calendar", {"Economic calendar", "Calendario económico"}},
      {"get_fed_calendar", {"Federal Reserve", "Reserva Federal"}},
      {"get_crypto_market_summary", {"Crypto market", "Mercado cripto"}},
      {"get_options_flow", {"Options flow", "Flujo de opciones"}},
      {"get_unusual_options", {"Unusual options activity", "Actividad inusual en opciones"}},
      {"get_dark_pool", {"Dark pool prints", "Operaciones en dark pools"}},
      {"get_insider_trades", {"Insider activity", "Operaciones de directivos"}},
      {"get_politician_trades", {"Congressional trades", "Operaciones de congresistas"}},
      {"search_sec_filings", {"Filings", "Registros regulatorios"}},
      {"get_market_state", {"Market state", "Estado del mercado"}},
      {"get_earnings_calendar", {"Earnings calendar", "Calendario de resultados"}},
  };
  auto it = titles.find(tool);
  if (it == titles.end()) return tool;
  return tr(lang, it->second.first, it->second.second);
}

std::string economic_calendar_section(const Json& result, Lang lang) {
  const Json& events = result.value("events", Json::array());
  if (!events.is_array() || events.empty()) return {};
  std::vector<std::vector<std::string>> rows;
  for (const auto& e : events) {
    // Shows at most the first six events.
    if (rows.size() >= 6) break;
    // A missing or null figure shows as a dash. Numbers use price format and strings are escaped.
    auto fmt = [&e](const char* k) {
      auto it = e.find(k);
      if (it == e.end() || it->is_null()) return std::string("—");
      if (it->is_number()) return numbers::price(it->get<double>());
      return it->is_string() ? plain(it->get<std::string>()) : std::string("—");
    };
    rows.push_back({str(e, "date"), plain(str(e, "name")), fmt("previous"), fmt("forecast"), fmt("actual")});
  }
  return "### " + section_title("get_economic_calendar", lang) + "\n\n" +
         table({tr(lang, "Date", "Fecha"), tr(lang, "Release", "Dato"), tr(lang, "Previous", "Anterior"),
                tr(lang, "Forecast", "Previsión"), tr(lang, "Actual", "Real")},
               rows);
}

std::string yields_section(const Json& result, Lang lang) {
  // The rates sit one level down, under result.yields.yields. Each rate gets three decimals and a
  // percent sign, and each change gets a signed three-decimal value.
  const Json& y = result.value("yields", Json::object());
  const Json& list = y.value("yields", Json::array());
  if (list.empty()) return {};
  std::vector<std::vector<std::string>> rows;
  for (const auto& r : list)
    rows.push_back({str(r, "maturity"), numbers::fixed(num(r, {"rate"}).value_or(0), 3) + "%",
                    numbers::signed_fixed(num(r, {"change"}).value_or(0), 3)});
  std::string out = "### " + section_title("get_yield_curve", lang) + "\n\n" +
                    table({tr(lang, "Maturity", "Plazo"), tr(lang, "Yield", "Rentabilidad"), tr(lang, "Change", "Variación")}, rows);
  // A negative 2s10s spread reads as inverted. Zero or more reads as upward sloping.
  if (auto spread = num(y, {"spread2Y10Y"}))
    out += tr(lang, "The 2s10s spread is ", "El diferencial 2-10 años es ") + numbers::fixed(*spread, 3) +
           (*spread < 0 ? tr(lang, ": the curve is inverted.", ": la curva está invertida.")
                        : tr(lang, ": the curve is upward sloping.", ": la curva tiene pendiente positiva.")) +
           "\n\n";
  return out;
}

std::string fed_section(const Json& f, Lang lang) {
  // The heading is always written, even when none of the fields below are present.
  std::string out = "### " + section_title("get_fed_calendar", lang) + "\n\n";
  std::string rate = str(f, "currentRate");
  if (!rate.empty()) out += tr(lang, "Policy rate: **", "Tipo oficial: **") + plain(rate) + "**.\n\n";
  if (f.contains("nextMeeting") && f["nextMeeting"].is_object())
    out += tr(lang, "Next meeting: ", "Próxima reunión: ") + str(f["nextMeeting"], "date") + ".\n\n";
  if (f.contains("lastDecision") && f["lastDecision"].is_object())
    out += tr(lang, "Last decision (", "Última decisión (") + str(f["lastDecision"], "date") + "): **" +
           plain(str(f["lastDecision"], "decision")) + "**.\n\n";
  return out;
}

// Four quote tools share one layout. Only the two news tools add sources, and any tool not listed
// falls back to the generic table.
std::string section_for(const ToolOutcome& o, Lang lang, Json& sources) {
  const Json& r = o.result;
  if (o.tool == "get_realtime_price" || o.tool == "get_crypto_quote" || o.tool == "get_forex_quote" ||
      o.tool == "get_commodity_quote")
    return quote_section(r, lang);
  if (o.tool == "get_compare_stocks") return compare_section(r, lang);
  if (o.tool == "get_historical_bars") return bars_section(r, lang);
  if (o.tool == "get_technical_summary") return technicals_section(r, lang);
  if (o.tool == "get_market_structure") return structure_section(r, lang);
  if (o.tool == "get_stock_fundamentals") return fundamentals_section(r, lang);
  if (o.tool == "get_earnings_history") return earnings_section(r, lang);
  if (o.tool == "get_analyst_ratings") return ratings_section(r, lang);
  if (o.tool == "get_company_news" || o.tool == "get_market_news") return news_section(r, lang, sources);
  if (o.tool == "get_news_sentiment") return sentiment_section(r, lang);
  if (o.tool == "get_stock_movers" || o.tool == "get_crypto_movers") return movers_section(r, lang);
  if (o.tool == "get_sector_performance") return sectors_section(r, lang);
  if (o.tool == "screen_stocks") return screen_section(r, lang);
  if (o.tool == "get_market_overview") return overview_section(r, lang);
  if (o.tool == "get_economic_calendar") return economic_calendar_section(r, lang);
  if (o.tool == "get_yield_curve") return yields_section(r, lang);
  if (o.tool == "get_fed_calendar") return fed_section(r, lang);
  if (o.tool == "get_portfolio_analysis") return portfolio_section(r, lang);
  if (o.tool == "get_watchlist") return watchlist_section(r, lang);
  return generic_section(section_title(o.tool, lang), r, lang);
}

// What became of an alert request: the alert set (which side, at what level, where the price is now), why
// none was, or what to say to set one.
std::string alert_section(const std::vector<ToolOutcome>& outcomes, Lang lang) {
  // The first create_price_alert outcome decides the text. A failed one shows its own error,
  // escaped.
  for (const auto& o : outcomes) {
    if (o.tool != "create_price_alert") continue;
    if (!o.ok) return plain(o.error);
    const Json& alert = o.result["alert"];
    std::string symbol = alert.value("symbol", "");
    std::string level = numbers::price(alert.value("threshold", 0.0));
    std::string now = numbers::price(o.result.value("currentPrice", 0.0));
    // Only the condition "ABOVE" reads as rising; any other condition reads as falling. A missing
    // threshold or price shows as zero.
    bool above = alert.value("condition", "") == "ABOVE";
    std::string out = lang == Lang::es ? "Hecho: te avisaré cuando **" : "Done: I'll alert you when **";
    out += symbol;
    out += lang == Lang::es ? (above ? "** suba hasta " : "** baje hasta ") : (above ? "** rises to " : "** falls to ");
    out += level;
    out += lang == Lang::es ? " (ahora está en " : " (it is at ";
    out += now;
    out += lang == Lang::es
               ? "). La alerta está en el panel de Alertas, en Alertas de precio, donde puedes cancelarla."
               : " now). You'll find the alert in the Alerts panel under Price Alerts, where you can cancel it.";
    return out;
  }
  // With no alert outcome, the text ends with a colon because the quote sections follow it in the
  // body.
  return tr(lang,
            "Tell me the symbol and the price to watch (\"alert me if AAPL hits\" and the price) and I'll set "
            "the alert. Here is where the price stands now:",
            "Dime el símbolo y el precio que quieres vigilar (\"avísame si AAPL toca\" y el precio) y "
            "crearé la alerta. Así está ahora el precio:");
}

}  // namespace

// With a symbol and a main topic other than compare, each follow-up skips the topic just answered.
// The chart question only fills a slot that a skip left empty. For main technicals, the list is
// news, valuation, then chart. An empty main matches no topic, so all three default questions are
// kept.
std::vector<std::string> follow_up_questions(std::optional<Topic> main, const Understanding& u, Lang lang) {
  std::string s = u.symbols.empty() ? "" : u.symbols.front();
  bool es = lang == Lang::es;
  if (!s.empty() && main != Topic::compare) {
    std::vector<std::string> list;
    if (main != Topic::technicals)
      list.push_back(es ? "¿Qué dicen los indicadores técnicos de " + s + "?" : "What do the technicals say about " + s + "?");
    if (main != Topic::news)
      list.push_back(es ? "¿Cuáles son las últimas noticias de " + s + "?" : "What's the latest news on " + s + "?");
    if (main != Topic::fundamentals)
      list.push_back(es ? "¿Cómo está valorada " + s + "?" : "How is " + s + " valued?");
    if (main != Topic::chart && list.size() < 3)
      list.push_back(es ? "Muéstrame el gráfico de " + s + " a seis meses" : "Show me a six-month chart of " + s);
    // Every branch above yields three items, and resize keeps the list at exactly three.
    list.resize(3);
    return list;
  }
  // A comparison needs two symbols for its questions. Fewer fall through to the general market
  // questions.
  if (main == Topic::compare && u.symbols.size() >= 2) {
    std::string a = u.symbols[0], b = u.symbols[1];
    if (es)
      return {"¿Qué fundamentales tienen " + a + " y " + b + "?", "¿Cuáles son las últimas noticias de " + a + "?",
              "¿Qué dicen los indicadores técnicos de " + b + "?"};
    return {"How do " + a + " and " + b + " compare on valuation?", "What's the latest news on " + a + "?",
            "What do the technicals say about " + b + "?"};
  }
  if (es)
    return {"¿Cómo está el mercado hoy?", "¿Qué acciones suben más hoy?", "¿Cuándo es la próxima reunión de la Fed?"};
  return {"How is the market doing today?", "Which stocks are moving the most today?", "When is the next Fed meeting?"};
}

namespace {

std::string cannot_answer(const Question& q, const Understanding& u, Lang lang) {
  (void)q;
  (void)u;
  return tr(lang,
            "I couldn't tell which instrument or market topic you mean, so I can't answer that with data. I can "
            "help with prices and moves, comparisons and charts, fundamentals and valuation, earnings, analyst "
            "ratings, technicals, news and sentiment, sectors and movers, macro and the Fed, crypto, currencies "
            "and commodities. Try naming a ticker, for example \"What is AAPL trading at?\".",
            "No he sabido a qué instrumento o tema de mercado te refieres, así que no puedo responder con datos. "
            "Puedo ayudarte con precios y movimientos, comparaciones y gráficos, fundamentales y valoración, "
            "resultados, recomendaciones de analistas, análisis técnico, noticias y sentimiento, sectores, macro "
            "y la Fed, cripto, divisas y materias primas. Prueba a nombrar un ticker, por ejemplo \"¿A cuánto "
            "cotiza AAPL?\".") +
         "\n";
}

// An unknown persona gives an empty note, which compose_answer leaves out.
std::string persona_note(const std::string& persona, Lang lang) {
  if (persona == "trader")
    return tr(lang, "**Trader view:** watch the levels above — the moving averages and bands mark where momentum "
                    "would confirm or fail; size stops to the day's range.",
              "**Visión de trader:** vigila los niveles de arriba: las medias y las bandas marcan dónde el impulso "
              "se confirmaría o fallaría; ajusta los stops al rango del día.");
  if (persona == "pm")
    return tr(lang, "**Portfolio view:** weigh this against what you already hold; size the position to its "
                    "volatility and its correlation with the rest of the book.",
              "**Visión de gestor:** valóralo frente a lo que ya tienes; dimensiona la posición según su "
              "volatilidad y su correlación con el resto de la cartera.");
  if (persona == "analyst")
    return tr(lang, "**Analyst view:** valuation first — compare the multiples above with the company's growth "
                    "before reading the price action.",
              "**Visión de analista:** primero la valoración: compara los múltiplos con el crecimiento de la "
              "compañía antes de leer el precio.");
  return {};
}

}  // namespace

// Missing bar fields become zero and the bars are sorted by time before the average is computed.
Json price_chart(const Json& result) {
  const Json& bars = result.value("bars", Json::array());
  Json data = Json::array();
  for (const auto& b : bars)
    data.push_back({{"time", b.value("time", std::int64_t{0})},
                    {"open", b.value("open", 0.0)},
                    {"high", b.value("high", 0.0)},
                    {"low", b.value("low", 0.0)},
                    {"close", b.value("close", 0.0)},
                    {"volume", b.value("volume", 0.0)}});
  std::sort(data.begin(), data.end(), [](const Json& a, const Json& b) { return a["time"] < b["time"]; });
  // A 20-session average drawn over the bars.
  Json sma = Json::array();
  double sum = 0;
  // Keeps a running sum of the last 20 closes. Closes 1 to 20 give 210, so 10.5 is recorded at the
  // 20th bar. The 21st bar adds 21 and drops 1, giving 11.5. Values are rounded to four decimals,
  // and fewer than 20 bars leave out indicatorSeries.
  for (std::size_t i = 0; i < data.size(); ++i) {
    sum += data[i]["close"].get<double>();
    if (i >= 20) sum -= data[i - 20]["close"].get<double>();
    if (i + 1 >= 20) sma.push_back({{"time", data[i]["time"]}, {"value", std::round(sum / 20 * 10000) / 10000}});
  }
  Json chart = {{"symbol", str(result, "symbol")}, {"bars", data}, {"timeframe", "1Day"}};
  if (!sma.empty()) chart["indicatorSeries"] = Json::array({{{"name", "SMA 20"}, {"data", sma}, {"color", "#d4a017"}}});
  return chart;
}

Json comparison_chart(const Json& result) {
  // Series colours cycle, so a seventh symbol reuses the first colour.
  static constexpr std::array<const char*, 6> colors = {"#3b82f6", "#f97316", "#22c55e", "#a855f7", "#ef4444", "#06b6d4"};
  Json symbols = Json::array(), meta = Json::array(), data = Json::array();
  std::size_t k = 0;
  for (const auto& r : result.value("results", Json::array())) {
    std::string s = str(r, "symbol");
    symbols.push_back(s);
    meta.push_back({{"symbol", s}, {"color", colors[k++ % colors.size()]}, {"changePct", r.value("changePercent", 0.0)}});
    for (const auto& p : r.value("series", Json::array()))
      data.push_back({{"symbol", s}, {"time", p.value("time", std::int64_t{0})}, {"close", p.value("close", 0.0)}});
  }
  // All symbols' points are flattened into one list. The stable sort orders them by time and keeps
  // points with the same time in symbol order.
  std::stable_sort(data.begin(), data.end(), [](const Json& a, const Json& b) { return a["time"] < b["time"]; });
  return {{"type", "comparison"}, {"symbols", symbols}, {"seriesMetadata", meta}, {"data", data}};
}

Json correlation_chart(const Json& result) {
  const Json& rows = result.value("results", Json::array());
  std::vector<std::string> symbols;
  std::vector<std::map<std::int64_t, double>> returns;
  for (const auto& r : rows) {
    symbols.push_back(str(r, "symbol"));
    std::map<std::int64_t, double> by_time;
    const Json& series = r.value("series", Json::array());
    // Returns are close / previous close - 1, keyed by the later bar's time. A step whose previous
    // close is not positive is skipped.
    for (std::size_t i = 1; i < series.size(); ++i) {
      double prev = series[i - 1].value("close", 0.0);
      if (prev > 0) by_time[series[i].value("time", std::int64_t{0})] = series[i].value("close", 0.0) / prev - 1;
    }
    returns.push_back(std::move(by_time));
  }
  // Pearson correlation over the times both series have a return. Returns (0.01, 0.02, 0.03)
  // against (0.02, 0.04, 0.06) give 1.0. Fewer than three shared times, or a flat series, give 0.
  // Results are rounded to three decimals.
  auto correlation = [&](std::size_t a, std::size_t b) {
    std::vector<std::pair<double, double>> pairs;
    for (const auto& [t, ra] : returns[a])
      if (auto it = returns[b].find(t); it != returns[b].end()) pairs.emplace_back(ra, it->second);
    if (pairs.size() < 3) return 0.0;
    double ma = 0, mb = 0;
    for (auto [x, y] : pairs) ma += x, mb += y;
    ma /= static_cast<double>(pairs.size());
    mb /= static_cast<double>(pairs.size());
    double sab = 0, saa = 0, sbb = 0;
    for (auto [x, y] : pairs) sab += (x - ma) * (y - mb), saa += (x - ma) * (x - ma), sbb += (y - mb) * (y - mb);
    if (saa <= 0 || sbb <= 0) return 0.0;
    return std::round(sab / std::sqrt(saa * sbb) * 1000) / 1000;
  };
  Json matrix = Json::array();
  Json best = nullptr, worst = nullptr;
  for (std::size_t a = 0; a < symbols.size(); ++a) {
    Json row = Json::array();
    for (std::size_t b = 0; b < symbols.size(); ++b) {
      // The diagonal is fixed at 1. Each pair is computed in both orders, and only pairs with a <
      // b compete for the most and least correlated, with earlier pairs winning ties.
      double c = a == b ? 1.0 : correlation(a, b);
      row.push_back(c);
      if (a < b) {
        Json pair = {{"a", symbols[a]}, {"b", symbols[b]}, {"correlation", c}};
        if (best.is_null() || c > best["correlation"].get<double>()) best = pair;
        if (worst.is_null() || c < worst["correlation"].get<double>()) worst = pair;
      }
    }
    matrix.push_back(std::move(row));
  }
  Json chart = {{"type", "correlation_matrix"}, {"symbols", symbols}, {"matrix", matrix}};
  // notable is added only when there were at least two symbols, since otherwise no pair exists.
  if (!best.is_null())
    chart["notable"] = {{"mostPositive", Json::array({best})}, {"mostNegative", Json::array({worst})}};
  return chart;
}

Json asset_comparison_chart(const std::vector<Json>& quotes) {
  Json symbols = Json::array(), rows = Json::array();
  for (const auto& q : quotes) {
    std::string s = str(q, "symbol");
    symbols.push_back(s);
    Json metrics = Json::object();
    // Only the metrics a quote actually has are written, so rows may lack columns.
    if (auto p = num(q, {"price", "mid"})) metrics["price"] = *p;
    if (auto c = num(q, {"changePercent", "todaysChangePerc"})) metrics["changePercent"] = *c;
    if (auto h = num(q, {"week52High"})) metrics["week52High"] = *h;
    if (auto l = num(q, {"week52Low"})) metrics["week52Low"] = *l;
    rows.push_back({{"symbol", s}, {"metrics", metrics}});
  }
  return {{"type", "asset_comparison"},
          {"symbols", symbols},
          {"columns", {"price", "changePercent", "week52High", "week52Low"}},
          {"columnLabels",
           {{"price", "Price"}, {"changePercent", "Change %"}, {"week52High", "52w high"}, {"week52Low", "52w low"}}},
          {"rows", rows}};
}

Composition compose_answer(const Question& question, const Understanding& u, const Plan& plan,
                           const std::vector<ToolOutcome>& outcomes) {
  Composition c;
  Lang lang = question.lang;
  c.follow_ups = follow_up_questions(plan.main, u, lang);
  // With no main topic or no tool calls but with attachments, the answer is the document excerpts
  // and an invitation to ask, at confidence 0.7.
  if ((!plan.main || plan.calls.empty()) && !question.attachments.empty()) {
    for (const auto& a : question.attachments) c.markdown += document_section(a, lang);
    c.markdown += tr(lang, "Ask me about a company or figure it mentions and I will put market data beside it.",
                     "Pregúntame por una empresa o cifra que mencione y te daré los datos de mercado al lado.") +
                  "\n";
    c.confidence = 0.7;
    return c;
  }
  if (!plan.main || plan.calls.empty()) {
    c.markdown = cannot_answer(question, u, lang);
    // Names the user gave that did not resolve are listed ahead of the cannot-answer text,
    // escaped.
    if (!u.unknown.empty()) {
      std::string list;
      for (const auto& s : u.unknown) list += (list.empty() ? "" : ", ") + plain(s);
      c.markdown = tr(lang, "I have no data for ", "No tengo datos de ") + list +
                   tr(lang, " in the simulated market.", " en el mercado simulado.") + "\n\n" + c.markdown;
    }
    c.confidence = 0.3;
    return c;
  }
  std::string body;
  if (!u.unknown.empty()) {
    std::string list;
    for (const auto& s : u.unknown) list += (list.empty() ? "" : ", ") + plain(s);
    body += tr(lang, "I have no data for ", "No tengo datos de ") + list +
            tr(lang, " in the simulated market, so it is left out below.",
               " en el mercado simulado, así que queda fuera de lo que sigue.") +
            "\n\n";
  }
  // The alert outcome comes first, and the loop below skips it so it is not shown twice.
  if (has_topic(u, Topic::alert)) body += alert_section(outcomes, lang) + "\n\n";
  // Sections in plan order, each result once.
  for (const auto& o : outcomes) {
    if (!o.ok || o.tool == "create_price_alert") continue;
    body += section_for(o, lang, c.sources);
  }
  std::size_t failed = 0;
  // Failures are listed after all successful sections as quoted lines. A failed alert is excluded
  // because alert_section already reported it.
  for (const auto& o : outcomes) {
    if (o.ok || o.tool == "create_price_alert") continue;
    ++failed;
    body += "> " + tr(lang, "Could not read ", "No se pudo leer ") + o.tool + ": " + plain(o.error) + "\n\n";
  }
  for (const auto& a : question.attachments) body += document_section(a, lang);
  // A remembered fact is quoted at most once, and only when one of its symbols is among the
  // understood ones.
  for (const auto& f : question.memory)
    for (const auto& s : f.symbols)
      if (std::find(u.symbols.begin(), u.symbols.end(), s) != u.symbols.end()) {
        body += tr(lang, "You told me: ", "Me dijiste: ") + "\"" + plain(f.content) + "\".\n\n";
        break;
      }
  if (question.persona) {
    std::string note = persona_note(*question.persona, lang);
    if (!note.empty()) body += note + "\n\n";
  }
  // Should every section come out empty, the reply is the cannot-answer text rather than only the
  // footer.
  if (body.empty()) body = cannot_answer(question, u, lang);
  body += tr(lang, "_Data from Vexa's simulated market._", "_Datos del mercado simulado de Vexa._") + "\n";
  c.markdown = body;

  // The chart that fits the question best.
  std::vector<Json> charts;
  // Comparison results win over bars. A correlation matrix is added for three or more symbols, and
  // an asset table for two or more realtime quotes. One chart is sent as is; several are wrapped
  // under "charts".
  if (const ToolOutcome* cmp = find_result(outcomes, "get_compare_stocks")) {
    charts.push_back(comparison_chart(cmp->result));
    if (cmp->result.value("results", Json::array()).size() >= 3) charts.push_back(correlation_chart(cmp->result));
    std::vector<Json> quotes;
    for (const auto& o : outcomes)
      if (o.ok && o.tool == "get_realtime_price") quotes.push_back(o.result);
    if (quotes.size() >= 2) charts.push_back(asset_comparison_chart(quotes));
  } else if (const ToolOutcome* bars = find_result(outcomes, "get_historical_bars")) {
    charts.push_back(price_chart(bars->result));
  }
  if (charts.size() == 1) c.chart = charts.front();
  else if (charts.size() > 1) c.chart = Json{{"charts", charts}};

  std::size_t total = outcomes.size();
  // failed counts only non-alert failures, while total counts every outcome. Four outcomes with
  // one failure give 0.6, none failing gives 0.85, and all failing gives 0.3.
  c.confidence = total == 0 ? 0.3 : failed == 0 ? 0.85 : failed < total ? 0.6 : 0.3;
  return c;
}

}  // namespace vexa::server::assistant
