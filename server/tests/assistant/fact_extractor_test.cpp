/*
 * Checks extract_facts against a table of English and Spanish messages, with a fixed symbol set
 * playing the market's known tickers, and checks the normalisation of fact_key. Each case gives
 * the expected facts in order, each by type and symbol list, so both the count and the order of
 * facts are part of the contract. Questions, chatter and statements without a first-person claim
 * must yield nothing, and a sentence repeated in one message yields a single fact. The second test
 * covers how a statement's text becomes the stored content and which differences fact_key ignores.
 */
#include <gtest/gtest.h>

#include <set>

#include "assistant/memory/extractor.hpp"

namespace vexa::server::assistant::memory {
namespace {

// std::less<> makes the set transparent, so is_symbol can look up a string_view without building a
// std::string.
const std::set<std::string, std::less<>> known = {"AAPL", "MSFT", "TSLA",   "NVDA", "BRK.B",
                                                  "BTC",  "AI",   "SAN.MC", "KO"};
bool is_symbol(std::string_view s) { return known.count(s) > 0; }

struct Expected {
  std::string type;
  std::vector<std::string> symbols;
};

TEST(FactExtractor, FindsWhatTheUserStatesAboutThemselves) {
  struct Case {
    std::string message;
    std::vector<Expected> facts;
  };
  const Case cases[] = {
      {"I hold 50 AAPL, long term", {{"position", {"AAPL"}}}},
      {"I own 10 shares of $msft and 3 BRK.B.", {{"position", {"MSFT", "BRK.B"}}}},
      {"I've got 2 BTC", {{"position", {"BTC"}}}},
      {"Tengo 100 acciones de SAN.MC", {{"position", {"SAN.MC"}}}},
      {"I prefer dividend stocks", {{"preference", {}}}},
      {"Prefiero empresas con dividendo, como KO", {{"preference", {"KO"}}}},
      {"I'm a long-term investor. I think NVDA is overvalued!", {{"preference", {}}, {"opinion", {"NVDA"}}}},
      {"Creo que TSLA está cara", {{"opinion", {"TSLA"}}}},
      {"My goal is to retire by 2040", {{"goal", {}}}},
      {"Mi objetivo es jubilarme a los 60", {{"goal", {}}}},
      {"I decided to sell TSLA next week", {{"decision", {"TSLA"}}}},
      {"Voy a vender mis MSFT", {{"decision", {"MSFT"}}}},
      {"Remember that I work in healthcare", {{"context", {}}}},
      {"Recuerda que vivo en España", {{"context", {}}}},
      {"remember that I hold 5 NVDA", {{"position", {"NVDA"}}}},
      // Questions, chatter and tickers without a first-person statement are not facts.
      {"Should I hold AAPL?", {}},
      {"¿Tengo que vender TSLA?", {}},
      {"What is AAPL trading at", {}},
      {"I hold my breath when the market opens", {}},
      {"I think", {{"opinion", {}}}},
      // Capitalised words that are not tickers here, and tickers only when written as such.
      {"I think AI and the CEO matter; i hold aapl", {{"opinion", {}}}},
      {"I hold 50 AAPL. I hold 50 AAPL.", {{"position", {"AAPL"}}}},
  };
  // Sizes are asserted first, so the loop below never indexes past either list.
  for (const auto& c : cases) {
    auto facts = extract_facts(c.message, is_symbol);
    ASSERT_EQ(facts.size(), c.facts.size()) << c.message;
    for (std::size_t i = 0; i < facts.size(); ++i) {
      EXPECT_EQ(facts[i].type, c.facts[i].type) << c.message;
      EXPECT_EQ(facts[i].symbols, c.facts[i].symbols) << c.message;
    }
  }
}

TEST(FactExtractor, KeepsTheStatementAsItsContent) {
  // From "ok. remember that i hold 50 AAPL, long term.  " the content keeps only the statement:
  // the leading chatter and "remember that" go, the first letter is capitalised, trailing spaces
  // are trimmed and the final period stays.
  auto facts = extract_facts("ok. remember that i hold 50 AAPL, long term.  ", is_symbol);
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_EQ(facts[0].content, "I hold 50 AAPL, long term.");
  // fact_key ignores case, doubled spaces and a trailing period, so both spellings map to one key.
  EXPECT_EQ(fact_key("position", "I hold 50  AAPL, long term."),
            fact_key("position", "i hold 50 aapl, long term"));
  // The fact type is part of the key, so the same text under two types gives two keys.
  EXPECT_NE(fact_key("position", "I hold 50 AAPL"), fact_key("opinion", "I hold 50 AAPL"));
}

}  // namespace
}  // namespace vexa::server::assistant::memory
