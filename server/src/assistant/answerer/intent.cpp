/*
 * Turns an English or Spanish question into an Understanding without I/O of its own. `understand`
 * lower-cases and pads the question, then adds topics in phrase-table order, with a client hint
 * placed first. It scans the original text for tickers and `$` words and the padded copy for
 * common names, merges both by position and resolves each through the caller's `SymbolLookup`,
 * falling back to context symbols. Range, sector, crypto and an alert level come from small tables
 * and parsers, and two rules then put `crypto_market` or `compare` at the front of the topics.
 */
#include "assistant/answerer/intent.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>

namespace vexa::server::assistant {
namespace {

// One topic and the phrases that signal it; a topic is recorded on its first matching phrase, so
// its remaining phrases are not checked.
struct TopicWords {
  Topic topic;
  std::vector<std::string_view> words;  // matched inside the lower-cased question, padded with blanks
};

// Order matters only for the order of topics found; the planner ranks them itself.
const std::vector<TopicWords>& topic_words() {
  // Built once on first use. Phrases with leading or trailing blanks (" vs ", " pe ", " sec ")
  // match only as whole words, because `understand` pads the question and turns punctuation into
  // blanks; the others match anywhere, even inside longer words.
  static const std::vector<TopicWords> table = {
      {Topic::alert, {"alert me", "notify me", "let me know when", "set an alert", "price alert", "avísame",
                      "avisame", "alerta", "notifícame"}},
      {Topic::remember, {"remember that", "remember i ", "recuerda que", "recuérdame", "acuérdate"}},
      {Topic::portfolio, {"my portfolio", "my holdings", "my positions", "mi cartera", "mis posiciones"}},
      {Topic::watchlist, {"my watchlist", "my watch list", "my watchlists", "my list", "mi lista", "mis listas",
                          "mi watchlist", "lista de seguimiento", "mis favoritos"}},
      {Topic::compare, {"compare", " vs ", " vs. ", "versus", " against ", "compara", "frente a", "comparar",
                        "comparación", "comparativa"}},
      {Topic::move, {"why is", "why did", "why are", "what moved", "is moving", "moving today", "por qué sube", "por qué baja",
                     "por que sube", "por que baja", "por qué cae", "por qué ha", "qué le pasa"}},
      {Topic::chart, {"chart", "graph", "plot", "gráfico", "grafico", "gráfica", "grafica"}},
      {Topic::fundamentals, {"fundamental", "valuation", "p/e", " pe ", "market cap", "revenue", "margin",
                             "dividend", "overvalued", "undervalued", "cheap", "expensive", "valoración",
                             "valoracion", "capitalización", "ingresos", "margen", "dividendo", "cara", "barata"}},
      {Topic::earnings, {"earnings", " eps", "quarterly results", "quarter", "report", "resultados", "beneficio",
                         "trimestre", "ganancias por acción"}},
      {Topic::ratings, {"analyst", "rating", "price target", "upgrade", "downgrade", "analista", "precio objetivo",
                        "recomendación"}},
      {Topic::technicals, {"technical", " rsi", "macd", "moving average", "sma", "bollinger", "support",
                           "resistance", "overbought", "oversold", "trend", "técnico", "tecnico", "soporte",
                           "resistencia", "media móvil", "sobrecompra", "sobreventa", "tendencia"}},
      {Topic::news, {"news", "headline", "sentiment", "noticia", "titular", "sentimiento"}},
      {Topic::movers, {"movers", "gainers", "losers", "top stocks", "biggest move", "best performing",
                       "worst performing", "más suben", "mas suben", "más bajan", "mas bajan", "ganadoras",
                       "perdedoras", "ganadores", "perdedores"}},
      {Topic::sectors, {"sector", "industries", "industria"}},
      {Topic::fed, {" fed ", " fed?", "fomc", "rate decision", "interest rate", "rate cut", "rate hike",
                    "federal reserve", "reserva federal", "tipos de interés", "tipos de interes", "bajada de tipos",
                    "subida de tipos"}},
      {Topic::macro, {"macro", "economy", "inflation", " cpi", "gdp", "jobs report", "unemployment",
                      "economic calendar", "yield", "treasury", "bond", "economía", "economia", "inflación",
                      "inflacion", "empleo", "paro", "bonos", "rendimiento", "calendario económico"}},
      {Topic::options, {"options", "option flow", "unusual", "gamma", "dark pool", "opciones"}},
      {Topic::insiders, {"insider", "directivos", "información privilegiada"}},
      {Topic::politicians, {"congress", "politician", "senator", "pelosi", "congreso", "político", "politico",
                            "senador"}},
      {Topic::filings, {" sec ", "sec filing", "filing", "10-k", "10-q", "8-k", "regulatory", "registro",
                        "presentaciones"}},
      {Topic::screen, {"screen", "find stocks", "which stocks", "stocks to buy", "filtra", "busca acciones",
                       "qué acciones", "que acciones"}},
      {Topic::overview, {"market overview", "how is the market", "how are the markets", "how's the market",
                         "market today", "markets today", "stock market", "cómo está el mercado",
                         "como esta el mercado", "cómo van los mercados", "resumen del mercado", "mercado hoy",
                         "los mercados"}},
      {Topic::price, {"price", "trading at", "quote", "worth", "how much", "cotiza", "precio", "vale",
                      "cuánto", "cuanto", "cotización", "cotizacion"}},
  };
  return table;
}

// Names people use for instruments, in both languages.
const std::vector<std::pair<std::string_view, std::string_view>>& names() {
  // Each name is matched at most once and kept only if `lookup` knows its symbol. Overlapping
  // names such as "s&p 500" and "s&p" map to the same symbol and collapse to one entry in
  // `add_symbol`.
  static const std::vector<std::pair<std::string_view, std::string_view>> table = {
      {"apple", "AAPL"},       {"microsoft", "MSFT"},   {"nvidia", "NVDA"},         {"tesla", "TSLA"},
      {"amazon", "AMZN"},      {"alphabet", "GOOGL"},   {"google", "GOOGL"},        {"meta", "META"},
      {"facebook", "META"},    {"netflix", "NFLX"},     {"rivian", "RIVN"},         {"amd", "AMD"},
      {"intel", "INTC"},       {"berkshire", "BRK-B"},  {"jpmorgan", "JPM"},        {"visa", "V"},
      {"walmart", "WMT"},      {"coca-cola", "KO"},     {"disney", "DIS"},          {"boeing", "BA"},
      {"bitcoin", "BTC-USD"},  {"ethereum", "ETH-USD"}, {"ether", "ETH-USD"},       {"solana", "SOL-USD"},
      {"dogecoin", "DOGE-USD"}, {"xrp", "XRP-USD"},     {"gold", "GC=F"},           {"oro", "GC=F"},
      {"silver", "SI=F"},      {"plata", "SI=F"},       {"crude", "CL=F"},          {"oil", "CL=F"},
      {"petróleo", "CL=F"},    {"petroleo", "CL=F"},    {"natural gas", "NG=F"},    {"gas natural", "NG=F"},
      {"copper", "HG=F"},      {"cobre", "HG=F"},       {"euro", "EURUSD=X"},       {"eur/usd", "EURUSD=X"},
      {"yen", "USDJPY=X"},     {"pound", "GBPUSD=X"},   {"libra", "GBPUSD=X"},      {"s&p 500", "^GSPC"},
      {"s&p500", "^GSPC"},     {"s&p", "^GSPC"},        {"nasdaq", "^IXIC"},        {"dow jones", "^DJI"},
      {"the dow", "^DJI"},     {"ibex", "^IBEX"},       {"dax", "^GDAXI"},          {"santander", "SAN.MC"},
      {"inditex", "ITX.MC"},   {"iberdrola", "IBE.MC"}, {"sap", "SAP.XETRA"},       {"asml", "ASML.AS"},
  };
  return table;
}

// Upper-case words that are not tickers.
bool common_word(std::string_view w) {
  // Compared exactly and case-sensitively against the words the ticker scan picks out, which hold
  // only capitals, digits and symbol punctuation; a hit keeps a word like "CEO" or "WHAT" from
  // being looked up or reported as unknown.
  static constexpr std::array<std::string_view, 64> words = {
      "I",    "A",    "AN",   "THE",  "AND",  "OR",   "VS",    "CEO",  "CFO",  "PE",   "EPS",  "RSI",  "MACD",
      "SMA",  "EMA",  "ETF",  "IPO",  "USD",  "EUR",  "FED",   "FOMC", "CPI",  "GDP",  "AI",   "US",   "USA",
      "SEC",  "YTD",  "Q1",   "Q2",   "Q3",   "Q4",   "ATH",   "EU",   "UK",   "OK",   "IS",   "IT",   "ON",
      "IN",   "OF",   "TO",   "BY",   "AT",   "MY",   "ME",    "DO",   "EL",   "LA",   "LOS",  "LAS",  "DE",
      "Y",    "QUE",  "ES",   "UN",   "UNA",  "FX",   "NEWS",  "WHAT", "HOW",  "WHY"};
  return std::find(words.begin(), words.end(), w) != words.end();
}

// Works byte by byte; the cast to unsigned char keeps bytes of multi-byte UTF-8 text from reaching
// `tolower` as negative values. The output has the input's length, which `understand` relies on to
// map positions back.
std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string market_upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Characters of a plain ticker run: capitals, digits and the punctuation of symbols like "BRK-B",
// "GC=F", "^GSPC" or "EUR/USD". A lower-case letter ends a run, so "Apple" yields only "A".
bool ticker_char(char c) {
  return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
         c == '-' || c == '=' || c == '^' || c == '/';
}

void add_symbol(std::vector<std::string>& symbols, std::string s) {
  if (std::find(symbols.begin(), symbols.end(), s) == symbols.end()) symbols.push_back(std::move(s));
}

// Returns the range of the first table phrase found anywhere in the lower-cased question, with no
// word boundary. Specific phrases sit before "month" and "mes" so they win: "tsla over 6 meses"
// hits "6 meses" and gives "6M" before "mes" could give "1M".
std::optional<std::string> range_of(const std::string& q) {
  struct R {
    std::string_view word;
    std::string_view range;
  };
  static constexpr std::array<R, 28> table = {{
      {"5 year", "5Y"},    {"five year", "5Y"},  {"5 años", "5Y"},     {"cinco años", "5Y"},  {"5y", "5Y"},
      {"12 month", "1Y"},  {"1 year", "1Y"},     {"one year", "1Y"},   {"1 año", "1Y"},       {"un año", "1Y"},
      {"past year", "1Y"}, {"último año", "1Y"}, {"1y", "1Y"},         {"ytd", "YTD"},        {"year to date", "YTD"},
      {"en lo que va de año", "YTD"}, {"6 month", "6M"}, {"six month", "6M"}, {"6 meses", "6M"},
      {"seis meses", "6M"}, {"6m", "6M"},      {"3 month", "3M"},    {"three month", "3M"}, {"3 meses", "3M"},
      {"tres meses", "3M"}, {"3m", "3M"},      {"month", "1M"},      {"mes", "1M"},
  }};
  for (const auto& r : table)
    if (q.find(r.word) != std::string::npos) return std::string(r.range);
  return std::nullopt;
}

// Maps stems such as "tecnológ", "financ" or "utilit" to a sector name; the first table entry
// found as a substring wins, so "consumer staples" reaches "consumer" first and gives "Consumer".
std::optional<std::string> sector_of(const std::string& q) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> table = {{
      {"tech", "Information Technology"}, {"tecnológ", "Information Technology"}, {"semiconductor", "Information Technology"},
      {"health", "Health Care"},           {"salud", "Health Care"},               {"pharma", "Health Care"},
      {"bank", "Financials"},              {"financ", "Financials"},               {"banco", "Financials"},
      {"energy", "Energy"},                {"energía", "Energy"},                  {"energia", "Energy"},
      {"utilit", "Utilities"},             {"industrial", "Industrials"},          {"consumer", "Consumer"},
      {"consumo", "Consumer"},             {"real estate", "Real Estate"},         {"inmobiliari", "Real Estate"},
      {"material", "Materials"},           {"communication", "Communication"},     {"telecom", "Communication"},
      {"staples", "Consumer Staples"},
  }};
  for (const auto& [word, sector] : table)
    if (q.find(word) != std::string::npos) return std::string(sector);
  return std::nullopt;
}

// Translates the client's routing hint by exact, case-sensitive equality; a hint not in the table
// adds no topic, and the question's words decide alone.
std::optional<Topic> forced_topic(const std::string& hint) {
  static const std::vector<std::pair<std::string_view, Topic>> table = {
      {"sec", Topic::filings},           {"insider", Topic::insiders},         {"politics", Topic::politicians},
      {"comparison", Topic::compare},    {"fundamentals_investor", Topic::fundamentals},
      {"earnings_analyst", Topic::earnings}, {"macro_fomc", Topic::macro},     {"market_overview", Topic::overview},
      {"technical_analysis", Topic::technicals}, {"news", Topic::news},        {"portfolio", Topic::portfolio},
  };
  for (const auto& [name, topic] : table)
    if (hint == name) return topic;
  return std::nullopt;
}

// The first number written on its own ("200", "$1,250.50", "0.85"): not part of a word or a ticker
// ("S&P500", "BTC-USD"), not a percent, a date or a time.
std::optional<double> first_plain_number(std::string_view text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Tries each digit run in turn. For "hits $1,250.50?", at '1' the start steps back over '$' to a
  // blank, the run collects "1250.50" with the comma left out, and '?' ends it, giving 1250.5. In
  // "S&P500" the run follows 'P', so it is skipped whole.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!digit(text[i])) continue;
    std::size_t before = i;
    if (before > 0 && text[before - 1] == '$') --before;
    bool starts = before == 0 || text[before - 1] == ' ' || text[before - 1] == '\t' || text[before - 1] == '(';
    std::size_t end = i;
    std::string number;
    // Commas and periods count only between digits, so "200." at a sentence end stops before the
    // period, which the end check then accepts.
    while (end < text.size() &&
           (digit(text[end]) || ((text[end] == ',' || text[end] == '.') && end + 1 < text.size() && digit(text[end + 1])))) {
      if (text[end] != ',') number.push_back(text[end]);
      ++end;
    }
    // A run followed by '%', ':' or a letter is not a plain number ("5%", "10:30", "5y"), so the
    // scan moves past it.
    bool ends = end == text.size() || text[end] == ' ' || text[end] == '?' || text[end] == '!' ||
                text[end] == ')' || ((text[end] == '.' || text[end] == ',') && (end + 1 == text.size() || text[end + 1] == ' '));
    if (starts && ends) {
      try {
        return std::stod(number);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    }
    // Jumps past the run; the loop's increment then skips the character after it, which is not a
    // digit and so cannot start a number.
    i = end;
  }
  return std::nullopt;
}

}  // namespace

std::string_view topic_name(Topic topic) {
  switch (topic) {
    case Topic::price: return "price";
    case Topic::move: return "move";
    case Topic::compare: return "compare";
    case Topic::chart: return "chart";
    case Topic::fundamentals: return "fundamentals";
    case Topic::earnings: return "earnings";
    case Topic::ratings: return "ratings";
    case Topic::technicals: return "technicals";
    case Topic::news: return "news";
    case Topic::movers: return "movers";
    case Topic::sectors: return "sectors";
    case Topic::overview: return "overview";
    case Topic::macro: return "macro";
    case Topic::fed: return "fed";
    case Topic::crypto_market: return "crypto_market";
    case Topic::options: return "options";
    case Topic::insiders: return "insiders";
    case Topic::politicians: return "politicians";
    case Topic::filings: return "filings";
    case Topic::screen: return "screen";
    case Topic::alert: return "alert";
    case Topic::remember: return "remember";
    case Topic::portfolio: return "portfolio";
    case Topic::watchlist: return "watchlist";
  }
  return "unknown";
}

bool has_topic(const Understanding& u, Topic topic) {
  return std::find(u.topics.begin(), u.topics.end(), topic) != u.topics.end();
}

Understanding understand(std::string_view question, const std::vector<std::string>& context_symbols,
                         const std::optional<std::string>& force_agent, const SymbolLookup& lookup) {
  Understanding u;
  // The blank at each end lets padded phrases match at the edges and lets the name check read q[at
  // - 1] without leaving the string.
  std::string q(1, ' ');
  q += lower(question);
  q += ' ';
  // Punctuation becomes blanks so "nvda vs tsla?" still holds " tsla " for word checks. Each
  // replacement is one byte for one, so every offset in `q` is the question's offset plus one.
  for (auto& c : q)
    if (c == '\n' || c == '\t' || c == ',' || c == '?' || c == '!' || c == '(' || c == ')') c = ' ';

  // A recognised hint goes in first so it leads the topics; the table loop below skips it as a
  // repeat.
  if (force_agent)
    if (auto t = forced_topic(*force_agent)) u.topics.push_back(*t);
  // Topics follow table order, not the order the words appear: "price chart of nvda" gives chart
  // before price.
  for (const auto& entry : topic_words())
    for (auto w : entry.words)
      if (q.find(w) != std::string::npos) {
        if (!has_topic(u, entry.topic)) u.topics.push_back(entry.topic);
        break;
      }

  // Tickers as written ("$tsla" in any case, else upper-case words the catalogue knows) and names, in the
  // order they appear.
  std::vector<std::pair<std::size_t, std::string>> found;
  // Tickers are read from the original text because case is what tells a ticker from an ordinary
  // word.
  std::string_view text = question;
  for (std::size_t i = 0; i < text.size();) {
    bool dollar = text[i] == '$';
    std::size_t start = dollar ? i + 1 : i;
    // A run counts only at the start of a word, so the capital inside "iPhone" is ignored.
    bool boundary = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
    std::size_t end = start;
    if (dollar) {
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                   text[end] == '-'))
        ++end;
    } else {
      while (end < text.size() && ticker_char(text[end])) ++end;
    }
    if (boundary && end > start) {
      std::string word(text.substr(start, end - start));
      while (!word.empty() && (word.back() == '.' || word.back() == '-' || word.back() == '/')) word.pop_back();
      bool upper_word = std::any_of(word.begin(), word.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
      // Without '$', a word needs a capital, 2 to 12 characters and no place in `common_word`:
      // "NVDA" qualifies, "I" is too short, "CEO" is listed.
      bool candidate = dollar ? !word.empty() : (upper_word && word.size() >= 2 && word.size() <= 12 && !common_word(word));
      if (candidate) {
        // Known words are kept with their start offset for ordering; unknown ones of at most six
        // letters go to `unknown` upper-cased, while longer words or words with digits are
        // dropped.
        if (auto symbol = lookup(word)) found.emplace_back(start, *symbol);
        else if (word.size() <= 6 && std::all_of(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
          add_symbol(u.unknown, market_upper(word));
      }
      i = std::max(end, i + 1);
    } else {
      ++i;
    }
  }
  for (const auto& [name, symbol] : names()) {
    std::string padded_name = std::string(name);
    // Only the first occurrence of each name in the padded question is considered.
    std::size_t at = q.find(padded_name);
    if (at == std::string::npos) continue;
    // Whole words only: "meta" inside "metal" or "apple" inside "pineapple" is rejected. q[at - 1]
    // is always in range because `q` starts with a blank and no name does.
    bool starts_word = !std::isalnum(static_cast<unsigned char>(q[at - 1]));
    bool ends_word = at + padded_name.size() >= q.size() ||
                     !std::isalnum(static_cast<unsigned char>(q[at + padded_name.size()]));
    if (!starts_word || !ends_word) continue;
    // `at - 1` turns the offset in padded `q` into the offset in `question`, matching the offsets
    // the ticker scan recorded; the name's symbol must still pass `lookup`.
    if (auto s = lookup(symbol)) found.emplace_back(at - 1, *s);
  }
  // The stable sort merges tickers and names in the order written, so "$NVDA or apple" gives NVDA
  // then AAPL; equal offsets keep insertion order.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [at, symbol] : found) add_symbol(u.symbols, symbol);
  // Context symbols count only when the question itself resolved none, and they pass through the
  // same lookup.
  if (u.symbols.empty())
    for (const auto& s : context_symbols)
      if (auto symbol = lookup(s)) add_symbol(u.symbols, *symbol);

  u.range = range_of(q);
  u.sector = sector_of(q);
  u.crypto = q.find("crypto") != std::string::npos || q.find("cripto") != std::string::npos;
  // General crypto questions get a crypto market summary placed first: "how is crypto doing" (no
  // topic) and "crypto market today" (overview) both qualify, but not when an instrument such as
  // BTC-USD was named.
  if (u.crypto && u.symbols.empty() &&
      (has_topic(u, Topic::overview) || has_topic(u, Topic::movers) || u.topics.empty() ||
       q.find("market") != std::string::npos || q.find("mercado") != std::string::npos))
    if (!has_topic(u, Topic::crypto_market)) u.topics.insert(u.topics.begin(), Topic::crypto_market);
  // Two instruments and a question about how they did: a comparison.
  if (u.symbols.size() >= 2 && !has_topic(u, Topic::compare) &&
      (u.topics.empty() || has_topic(u, Topic::chart) || has_topic(u, Topic::price)))
    u.topics.insert(u.topics.begin(), Topic::compare);
  // Read only for alerts and from the original text: "alert me if AAPL hits 200" gives 200, while
  // the digits in "S&P500" or "5%" are passed over.
  if (has_topic(u, Topic::alert)) u.level = first_plain_number(question);
  return u;
}

}  // namespace vexa::server::assistant
