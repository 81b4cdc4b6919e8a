// The built-in answerer's pure parts, case by case: reading a question, planning tools, printing figures,
// tracing figures back to tool results, and the wire form of steps and text.
#include <gtest/gtest.h>

#include <map>

#include "assistant/answerer/intent.hpp"
#include "assistant/answerer/numbers.hpp"
#include "assistant/answerer/plan.hpp"
#include "assistant/answerer/provenance.hpp"
#include "assistant/answerer/question_text.hpp"
#include "assistant/stream/wire.hpp"

namespace vexa::server::assistant {
namespace {

using Json = nlohmann::json;

// A catalogue of a few instruments, enough to tell tickers from words.
std::optional<std::string> lookup(std::string_view text) {
  // Keys are upper case and the input is upper-cased first, so "btc" and "BTC" both give BTC-USD;
  // no company names are listed, so "Apple", "Tesla", "bitcoin", "gold" and "euro" below are
  // resolved by understand itself.
  static const std::map<std::string, std::string> known = {
      {"AAPL", "AAPL"}, {"TSLA", "TSLA"}, {"GM", "GM"},           {"NVDA", "NVDA"},     {"MSFT", "MSFT"},
      {"BTC-USD", "BTC-USD"}, {"BTC", "BTC-USD"}, {"GC=F", "GC=F"}, {"EURUSD=X", "EURUSD=X"}, {"^GSPC", "^GSPC"}};
  std::string upper(text);
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = known.find(upper);
  if (it == known.end()) return std::nullopt;
  return it->second;
}

TEST(Intent, ReadsTopicsSymbolsAndRangesInBothLanguages) {
  struct Case {
    std::string question;
    std::vector<std::string> symbols;
    Topic first;
    std::optional<std::string> range;
  };
  const std::vector<Case> cases = {
      {"What is AAPL trading at?", {"AAPL"}, Topic::price, std::nullopt},
      {"¿A cuánto cotiza Apple?", {"AAPL"}, Topic::price, std::nullopt},
      {"Compare TSLA vs GM over 6 months", {"TSLA", "GM"}, Topic::compare, "6M"},
      {"Compara Tesla y GM en los últimos 3 meses", {"TSLA", "GM"}, Topic::compare, "3M"},
      {"Why is $nvda down today?", {"NVDA"}, Topic::move, std::nullopt},
      {"Show me a 1 year chart of bitcoin", {"BTC-USD"}, Topic::chart, "1Y"},
      {"Is MSFT overvalued? What's the P/E?", {"MSFT"}, Topic::fundamentals, std::nullopt},
      {"RSI and moving averages for TSLA", {"TSLA"}, Topic::technicals, std::nullopt},
      {"Últimas noticias de NVDA", {"NVDA"}, Topic::news, std::nullopt},
      {"Which stocks are the top gainers today?", {}, Topic::movers, std::nullopt},
      {"When is the next FOMC meeting?", {}, Topic::fed, std::nullopt},
      {"¿Qué tal la inflación y los bonos?", {}, Topic::macro, std::nullopt},
      {"How is the crypto market?", {}, Topic::crypto_market, std::nullopt},
      {"Alert me when AAPL crosses 200", {"AAPL"}, Topic::alert, std::nullopt},
      {"Remember that I hold 50 AAPL", {"AAPL"}, Topic::remember, std::nullopt},
      {"Price of gold and the euro", {"GC=F", "EURUSD=X"}, Topic::compare, std::nullopt},
  };
  for (const auto& c : cases) {
    // No context symbols and no routing hint: only the question and this catalogue decide.
    auto u = understand(c.question, {}, std::nullopt, lookup);
    EXPECT_EQ(u.symbols, c.symbols) << c.question;
    ASSERT_FALSE(u.topics.empty()) << c.question;
    // Only the first topic is checked; two named instruments, as in "Price of gold and the euro",
    // make it a comparison.
    EXPECT_EQ(topic_name(u.topics.front()), topic_name(c.first)) << c.question;
    EXPECT_EQ(u.range, c.range) << c.question;
  }
}

TEST(Intent, WordsInCapitalsAreNotTickersAndUnknownTickersAreKept) {
  // CEO, SEC and AI are capitalised words outside the catalogue and are dropped; RIVN is not in
  // the catalogue either, yet it is kept in unknown rather than in symbols.
  auto u = understand("What do the CEO and the SEC say about RIVN? I think AI is big", {}, std::nullopt, lookup);
  EXPECT_TRUE(u.symbols.empty());
  EXPECT_EQ(u.unknown, (std::vector<std::string>{"RIVN"}));
  // The context line's symbol counts when the question names none, and the routing hint leads.
  auto context = understand("What is the outlook?", {"NVDA"}, std::string("technical_analysis"), lookup);
  EXPECT_EQ(context.symbols, (std::vector<std::string>{"NVDA"}));
  EXPECT_EQ(context.topics.front(), Topic::technicals);
}

TEST(QuestionText, SplitsContextLineAndPersona) {
  struct Case {
    std::string raw;
    std::string query;
    std::vector<std::string> symbols;
    std::optional<std::string> persona;
  };
  // Context and compare lines lead the text and a persona line trails it; each is removed from the
  // query, and only the persona's first word is kept. A context line that never closes stays in
  // the query as plain text.
  const std::vector<Case> cases = {
      {"What is AAPL trading at?", "What is AAPL trading at?", {}, std::nullopt},
      {"[Context: AAPL (STOCK)]\n\nHow is it doing?", "How is it doing?", {"AAPL"}, std::nullopt},
      {"[Compare assets: AAPL (STOCK) and BTC-USD (CRYPTO)]\n\nWhich is stronger?", "Which is stronger?",
       {"AAPL", "BTC-USD"}, std::nullopt},
      {"Levels on TSLA?\n\n[Persona: trader — entry/exit/stop levels, momentum, no thesis essays]", "Levels on TSLA?",
       {}, "trader"},
      {"[Context: NVDA (STOCK)]\n\nValuation?\n\n[Persona: analyst — bullets densos, sources visibles, valuation-first]",
       "Valuation?", {"NVDA"}, "analyst"},
      {"[Context: broken", "[Context: broken", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto parts = parse_question_text(c.raw);
    EXPECT_EQ(parts.query, c.query) << c.raw;
    EXPECT_EQ(parts.symbols, c.symbols) << c.raw;
    EXPECT_EQ(parts.persona, c.persona) << c.raw;
  }
}

TEST(Plan, FastUsesFewerToolsAndResearchMore) {
  for (const std::string question :
       {"Is MSFT overvalued?", "RSI and moving averages for TSLA", "Compare TSLA vs GM", "Why is NVDA down?"}) {
    auto u = understand(question, {}, std::nullopt, lookup);
    // The same understanding is planned in each mode, so only the mode changes the number of
    // calls.
    auto fast = plan_answer(u, "fast");
    auto deep = plan_answer(u, "deep");
    auto research = plan_answer(u, "deep_research");
    EXPECT_GE(fast.calls.size(), 1u) << question;
    EXPECT_LT(fast.calls.size(), deep.calls.size()) << question;
    EXPECT_LE(deep.calls.size(), research.calls.size()) << question;
  }
  // Nothing to look up: no tools, and nothing to pretend.
  auto none = plan_answer(understand("Tell me a joke", {}, std::nullopt, lookup), "deep");
  // With nothing to look up there are no calls and main is unset.
  EXPECT_TRUE(none.calls.empty());
  EXPECT_FALSE(none.main);
}

TEST(Numbers, PrintFiguresAsTheMarketRoundedThem) {
  struct Case {
    std::string printed;
    std::string expected;
  };
  // The expected strings fix the rounding: 187.4 and 5.5 get two decimals, 1.08347 and 0.123456
  // get four, 0.00001234 keeps its digits; quantities group thousands; USD puts the minus before
  // "$" while other codes follow the amount; zero percent has no sign; compact gives T or B with
  // two decimals and leaves 950 as it is.
  const std::vector<Case> cases = {
      {numbers::price(187.4), "187.40"},
      {numbers::price(422.26498), "422.26"},
      {numbers::price(1.08347), "1.0835"},
      {numbers::price(5.5), "5.50"},
      {numbers::price(0.123456), "0.1235"},
      {numbers::price(0.00001234), "0.00001234"},
      {numbers::price(-0.5), "-0.50"},
      {numbers::quantity(1200), "1,200"},
      {numbers::quantity(0.5), "0.5"},
      {numbers::quantity(0.00125), "0.00125"},
      {numbers::money(187.43, "USD"), "$187.43"},
      {numbers::money(-3.5, "USD"), "-$3.50"},
      {numbers::money(41.2, "EUR"), "41.20 EUR"},
      {numbers::signed_percent(1.234), "+1.23%"},
      {numbers::signed_percent(-0.4), "-0.40%"},
      {numbers::signed_percent(0), "0.00%"},
      {numbers::compact(2912345678901.0), "2.91T"},
      {numbers::compact(345200000000.0), "345.20B"},
      {numbers::compact(950), "950"},
      {numbers::whole(12345678), "12,345,678"},
      {numbers::whole(-1000), "-1,000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.printed, c.expected);
}

TEST(Provenance, FindsFiguresButNotNames) {
  // Digits joined to letters, as in Q3 and sma50, are not figures; a date gives its year, month
  // and day one by one; "$" and "+" are left off a figure's text, while "%" and the T scale stay.
  auto figures = figures_in("AAPL at $187.43 (+1.23%), cap 2.91T, Q3 2026 on 2026-12-15, sma50 at 1,234.5");
  std::vector<std::string> texts;
  for (const auto& f : figures) texts.push_back(f.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"187.43", "1.23%", "2.91T", "2026", "2026", "12", "15", "1,234.5"}));
}

TEST(Provenance, ExplainsOnlyReturnedOrDerivedFigures) {
  Evidence evidence;
  // A single tool result with a nested list of two bars, whose length is itself evidence.
  evidence.add_result(Json{{"symbol", "AAPL"},
                           {"price", 187.43},
                           {"previousClose", 185.15},
                           {"changePercent", 1.2314},
                           {"marketCap", 2912345678901.0},
                           {"date", "2026-12-15"},
                           {"bars", Json::array({{{"close", 180.0}}, {{"close", 181.0}}})}});
  // Figures in the question count too: the 6 of "6 months".
  evidence.add_text("Compare over 6 months");
  evidence.seal();
  struct Case {
    std::string text;
    bool explained;
  };
  // Worked numbers: 187.43 − 185.15 = 2.28; (187.43 − 180) / 180 = 4.1278% prints as 4.13%; 1.2314
  // rounds to 1.23; 2912345678901 scales to 2.91T.
  const std::vector<Case> cases = {
      {"$187.43", true},       // returned
      {"+1.23%", true},        // returned, rounded as printed
      {"2.91T", true},         // returned, scaled
      {"2.28", true},          // difference of price and previous close
      {"4.13%", true},         // percentage change from 180 to 187.43
      {"6", true},             // from the question
      {"2026-12-15", true},    // a date the tool returned
      {"2", true},             // a list length
      {"$190.00", false},      // invented
      {"+1.50%", false},       // invented
      {"3.14T", false},        // invented
  };
  for (const auto& c : cases) {
    auto unexplained = unexplained_figures(c.text, evidence);
    EXPECT_EQ(unexplained.empty(), c.explained) << c.text;
  }
}

TEST(Wire, ArgumentsLoseSecretsAtAnyDepth) {
  Json args = {{"symbol", "AAPL"}, {"apiKey", "k"},       {"TOKEN", "t"},
               {"Password", "p"},  {"client_secret", "s"}, {"_internal", 1},
               {"nested", {{"access_token", "x"}, {"days", 5}}}};
  // Keys naming keys, tokens, passwords or secrets go whatever their case, as does a key starting
  // with an underscore, nested objects included; other keys and values stay.
  EXPECT_EQ(wire::public_args(args), (Json{{"symbol", "AAPL"}, {"nested", {{"days", 5}}}}));
}

TEST(Wire, LongOutputIsCutWithOneMarkerLine) {
  Json small = {{"price", 1.5}};
  // Output that fits is printed as compact JSON with no marker.
  EXPECT_EQ(wire::output_preview(small), R"({"price":1.5})");
  Json big = Json::array();
  for (int i = 0; i < 1000; ++i) big.push_back({{"close", i}, {"name", "é"}});
  // A thousand objects, each with a two-byte character, make the JSON far longer than 500 bytes
  // and put multi-byte characters all through it.
  std::string preview = wire::output_preview(big, 500);
  auto marker = preview.rfind("\n... [truncated: ");
  ASSERT_NE(marker, std::string::npos);
  EXPECT_EQ(preview.find('\n'), marker) << "the marker is the only other line";
  EXPECT_TRUE(preview.ends_with("]"));
  // The part kept before the marker is at most 500 bytes.
  EXPECT_LE(marker, 500u);
  // Never cut inside a character.
  EXPECT_NE(static_cast<unsigned char>(preview[marker - 1]) & 0xC0, 0xC0);
}

TEST(Wire, TextPiecesJoinBackToTheText) {
  std::string text = "**AAPL** (Apple Inc.) is trading at **$187.43**, +1.23% on the day.\n\n| a | b |\nÉxito ñandú";
  // Pieces are cut from text with bold markup, a table row and accented letters; joined in order
  // they must give the text back byte for byte.
  auto pieces = wire::pieces(text, 16);
  EXPECT_GT(pieces.size(), 3u);
  std::string joined;
  for (const auto& p : pieces) {
    joined += p;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so no piece may start with one.
    EXPECT_NE(static_cast<unsigned char>(p.front()) & 0xC0, 0x80) << "a piece starts mid-character";
  }
  EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace vexa::server::assistant
