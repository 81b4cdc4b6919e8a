/*
 * Turns watchlist quotes into a written brief. gather_quotes resolves each symbol and reads its
 * quote at a single market instant, and us_session reads the US session from SPY's quote.
 * compose_brief then ranks the found quotes by the size of their move, builds the summary, key
 * points and watch lines, and repeats them as markdown in body. Every sentence is chosen in
 * English or Spanish by lang.
 */
#include "assistant/briefs/composer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "market/data/format.hpp"
#include "market/data/quotes.hpp"

namespace vexa::server::assistant::briefs {
namespace {

using Json = nlohmann::json;

std::string number(double v, int decimals) {
  char buf[64];
  // Fixed-point text with exactly `decimals` places, as printf's %.*f writes it.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Values under 10 in size keep four decimals: 9.5 gives "9.5000", 123.4 gives "123.40".
std::string price_text(double p) { return number(p, std::fabs(p) < 10 ? 4 : 2); }

std::string signed_percent(double v) {
  // Only positive values get a "+"; negatives already carry printf's "-", and 0 gives "0.00%".
  std::string out = v > 0 ? "+" : "";
  out += number(v, 2);
  out += '%';
  return out;
}

std::string_view title_of(std::string_view type, text::Lang lang) {
  bool es = lang == text::Lang::es;
  if (type == "premarket") return es ? "Resumen previo a la apertura" : "Pre-market brief";
  if (type == "postclose") return es ? "Resumen tras el cierre" : "Post-close debrief";
  if (type == "weekly") return es ? "Repaso semanal" : "Weekly review";
  // Any other type, "morning" included, gets the morning title.
  return es ? "Resumen matinal" : "Morning Brief";
}

std::string session_text(std::string_view session, text::Lang lang) {
  bool es = lang == text::Lang::es;
  if (session == "REGULAR") return es ? "El mercado de EE. UU. está abierto." : "The US market is open.";
  if (session == "PRE")
    return es ? "El mercado de EE. UU. está en preapertura." : "The US market is in pre-market trading.";
  if (session == "POST")
    return es ? "El mercado de EE. UU. está en horario extendido tras el cierre."
              : "The US market is in after-hours trading.";
  // Any session other than the three named, "CLOSED" included, reads as closed.
  return es ? "El mercado de EE. UU. está cerrado." : "The US market is closed.";
}

}  // namespace

Json compose_brief(std::string_view type, text::Lang lang, std::string_view local_date,
                   const std::vector<WatchQuote>& quotes, std::string_view us_session) {
  bool es = lang == text::Lang::es;
  std::vector<const WatchQuote*> known;
  std::vector<std::string> unknown;
  // Unfound symbols keep the spelling the caller gave and are listed at the end of What to watch.
  for (const auto& q : quotes) {
    if (q.found)
      known.push_back(&q);
    else
      unknown.push_back(q.symbol);
  }
  // Largest moves first, so the few lines a reader takes in are the ones that matter.
  std::stable_sort(known.begin(), known.end(), [](const WatchQuote* a, const WatchQuote* b) {
    // The sort is stable, so equal absolute moves keep watchlist order; +4 and -4 rank alike.
    return std::fabs(a->change_percent) > std::fabs(b->change_percent);
  });

  double total = 0;
  int up = 0, down = 0;
  for (const auto* q : known) {
    total += q->change_percent;
    up += q->change_percent > 0;
    down += q->change_percent < 0;
  }
  std::string summary;
  if (known.empty()) {
    summary = es ? "No hay datos de mercado para los activos de tu lista."
                 : "There is no market data for the assets on your watchlist.";
  } else {
    // Plain mean of the found changes: +2, -1 and +0.5 give 1.5 / 3 = 0.5, with 2 rising and 1
    // falling; an unchanged asset counts in neither.
    double average = total / static_cast<double>(known.size());
    std::string n = std::to_string(known.size());
    // Spanish prints the mean with its sign; English says up or down and prints its size, calling
    // an average of exactly 0 up.
    if (es)
      summary = "Tu lista de " + n + (known.size() == 1 ? " activo" : " activos") + " varía de media un " +
                signed_percent(average) + ": " + std::to_string(up) + " suben y " + std::to_string(down) +
                " bajan. ";
    else
      summary = "Your watchlist of " + n + (known.size() == 1 ? " asset" : " assets") + " is " +
                (average >= 0 ? "up " : "down ") + number(std::fabs(average), 2) +
                "% on average: " + std::to_string(up) + " rising, " + std::to_string(down) + " falling. ";
  }
  // The session sentence is appended in every case, even when no asset has data.
  summary += session_text(us_session, lang);

  Json bullets = Json::array();
  // Only the eight largest moves get a line; with 11 found assets a ninth bullet reads "And 3 more
  // assets with smaller moves."
  for (std::size_t i = 0; i < known.size() && i < 8; ++i) {
    const auto& q = *known[i];
    std::string line = q.symbol + " (" + q.name + "): " + price_text(q.price) + " " + q.currency + ", " +
                       signed_percent(q.change_percent) +
                       (es ? " hoy (cierre anterior " : " today (previous close ") +
                       price_text(q.previous_close) + ")";
    bullets.push_back(line);
  }
  if (known.size() > 8)
    bullets.push_back(es ? "Y " + std::to_string(known.size() - 8) + " activos más con movimientos menores."
                         : "And " + std::to_string(known.size() - 8) + " more assets with smaller moves.");

  Json watch = Json::array();
  if (!known.empty()) {
    // Both searches return the first of equal values in sorted order, so with one asset, or all
    // moves equal, best and worst are the same quote and only the Strongest line is written.
    auto best = *std::max_element(known.begin(), known.end(),
                                  [](auto* a, auto* b) { return a->change_percent < b->change_percent; });
    auto worst = *std::min_element(known.begin(), known.end(),
                                   [](auto* a, auto* b) { return a->change_percent < b->change_percent; });
    watch.push_back((es ? "Mayor subida: " : "Strongest: ") + best->symbol + " " +
                    signed_percent(best->change_percent));
    if (worst != best)
      watch.push_back((es ? "Mayor caída: " : "Weakest: ") + worst->symbol + " " +
                      signed_percent(worst->change_percent));
    for (const auto* q : known) {
      // Only the first asset that moved 3% or more either way, which is the largest such move
      // given the sort, gets a news warning.
      if (std::fabs(q->change_percent) >= 3) {
        watch.push_back(es ? q->symbol + " se mueve más de un 3 %: revisa las noticias antes de operar."
                           : q->symbol + " has moved more than 3%: check the news before trading.");
        break;
      }
    }
  }
  if (!unknown.empty()) {
    std::string list;
    for (const auto& s : unknown) list += (list.empty() ? "" : ", ") + s;
    watch.push_back((es ? "Sin datos de mercado para: " : "No market data for: ") + list);
  }

  std::string title = std::string(title_of(type, lang)) + " — " + std::string(local_date);
  // The markdown is built from the same summary, bullets and watch arrays returned below, so body
  // and the separate fields agree.
  std::string body =
      "## " + title + "\n\n" + summary + "\n\n### " + (es ? "Puntos clave" : "Key points") + "\n";
  for (const auto& b : bullets) body += "\n- " + b.get<std::string>();
  body += std::string("\n\n### ") + (es ? "Qué vigilar" : "What to watch") + "\n";
  for (const auto& w : watch) body += "\n- " + w.get<std::string>();
  body += std::string("\n\n") + (es ? "_Datos simulados. No es asesoramiento financiero._"
                                    : "_Simulated data. Not financial advice._");

  return Json{
      {"title", title}, {"summary", summary}, {"bullets", bullets}, {"whatToWatch", watch}, {"body", body}};
}

std::vector<WatchQuote> gather_quotes(market::MarketService& market,
                                      const std::vector<std::string>& symbols) {
  std::vector<WatchQuote> out;
  // One instant serves every symbol, so all quotes in a brief share the same market time.
  auto now = market.now();
  for (const auto& symbol : symbols) {
    WatchQuote w;
    w.symbol = symbol;
    if (const auto* in = market.resolve(symbol)) {
      auto q = market.quote(*in, now);
      // A resolved entry takes the market's own symbol and prefers the short name. An unresolved
      // one is still returned with found false, so no symbol drops out of the list.
      w.symbol = in->symbol;
      w.name = in->short_name.empty() ? in->name : in->short_name;
      w.currency = in->currency;
      w.price = market::format::price(q.snap.price);
      w.previous_close = market::format::price(q.snap.previous_close);
      w.change_percent = market::quotes::change_percent(q);
      w.found = true;
    }
    out.push_back(std::move(w));
  }
  return out;
}

std::string us_session(market::MarketService& market) {
  const auto* spy = market.resolve("SPY");
  // When SPY does not resolve, the session reads as closed.
  if (!spy) return "CLOSED";
  return std::string(market::quotes::market_state(market.quote(*spy, market.now()).snap));
}

}  // namespace vexa::server::assistant::briefs
