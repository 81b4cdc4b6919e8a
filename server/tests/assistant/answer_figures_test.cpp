// Over typical questions in both languages, the built-in answerer (on the real simulated market, its clock held
// still) writes no figure that its own tools did not return or that cannot be derived from two of them.
#include <gtest/gtest.h>

#include "assistant/answerer/builtin_answerer.hpp"
#include "assistant/answerer/provenance.hpp"
#include "assistant/answerer/question_text.hpp"
#include "assistant/tools/market_tools.hpp"

namespace vexa::server::assistant {
namespace {

// A sink that keeps everything the answerer sends: the tool steps, all text joined, the last chart
// and metadata, and the follow-ups; each callback returns true and wanted is true, so the answerer
// is never told to stop.
class Collect final : public AnswerSink {
 public:
  bool tool_step(const Json& step) override {
    steps.push_back(step);
    return true;
  }
  bool content(const std::string& markdown) override {
    text += markdown;
    return true;
  }
  bool chart(const Json& chart_data) override {
    chart_payload = chart_data;
    return true;
  }
  bool metadata(const Json& m) override {
    meta = m;
    return true;
  }
  bool sources(const Json&) override { return true; }
  void suggestions(std::vector<std::string> items) override { follow_ups = std::move(items); }
  bool wanted() const override { return true; }

  std::vector<Json> steps;
  std::string text;
  Json chart_payload;
  Json meta;
  std::vector<std::string> follow_ups;
};

class AnswerFigures : public ::testing::Test {
 protected:
  // One market and one tool registry serve every test in the suite; the fixed clock keeps the
  // figures the same between runs and between cases.
  static void SetUpTestSuite() {
    auto clock = market::parse_clock("fixed:2026-12-15T15:30:00Z");
    ASSERT_TRUE(clock);
    auto created = market::MarketService::create(*clock);
    ASSERT_TRUE(created);
    // The suite owns these raw pointers until TearDownTestSuite.
    market_ = std::move(created.value()).release();
    tools_ = new ToolRegistry();
    // The registry is filled with the market tools over this one market.
    add_market_tools(*tools_, *market_);
  }
  static void TearDownTestSuite() {
    // The registry is deleted before the market it was filled from.
    delete tools_;
    delete market_;
  }

  static market::MarketService* market_;
  static ToolRegistry* tools_;
};
market::MarketService* AnswerFigures::market_ = nullptr;
ToolRegistry* AnswerFigures::tools_ = nullptr;

TEST_F(AnswerFigures, EveryFigureInTheTextComesFromTheToolsOfThatAnswer) {
  struct Case {
    std::string question;
    text::Lang lang;
    // Cases that set no mode run in "deep"; the last two cases run "fast" and "deep_research".
    std::string mode = "deep";
  };
  const std::vector<Case> cases = {
      {"What is AAPL trading at?", text::Lang::en},
      {"¿A cuánto cotiza Apple?", text::Lang::es},
      {"Compare TSLA vs GM over 6 months", text::Lang::en},
      {"Compara NVDA, AMD y MSFT en un año", text::Lang::es},
      {"Why is NVDA moving today?", text::Lang::en},
      {"Show me a 3 month chart of bitcoin", text::Lang::en},
      {"Is MSFT overvalued? What's the P/E and market cap?", text::Lang::en},
      {"¿Cómo está valorada Amazon? Fundamentales", text::Lang::es},
      {"When does AAPL report earnings?", text::Lang::en},
      {"What do analysts think of TSLA? Price target?", text::Lang::en},
      {"RSI and moving averages for META", text::Lang::en},
      {"Análisis técnico de GOOGL", text::Lang::es},
      {"Latest news on AMZN", text::Lang::en},
      {"Which stocks are the top gainers today?", text::Lang::en},
      {"¿Qué sectores suben hoy?", text::Lang::es},
      {"How is the market doing today?", text::Lang::en},
      {"What's the inflation and treasury yield picture?", text::Lang::en},
      {"¿Cuándo es la próxima reunión de la Fed?", text::Lang::es},
      {"How is the crypto market?", text::Lang::en},
      {"Price of ETH-USD and gold", text::Lang::en},
      {"EUR/USD quote", text::Lang::en},
      {"Insider trades at JPM", text::Lang::en},
      {"Congress trades in NVDA", text::Lang::en},
      {"Latest SEC filings for AAPL", text::Lang::en},
      {"Unusual options activity on TSLA", text::Lang::en},
      {"Screen for tech stocks", text::Lang::en},
      {"Alert me when AAPL crosses its high", text::Lang::en},
      {"What is AAPL trading at?", text::Lang::en, "fast"},
      {"[Context: NVDA (STOCK)]\n\nWhat is the outlook?", text::Lang::en, "deep_research"},
  };
  BuiltinAnswerer answerer(*tools_, *market_);
  for (const auto& c : cases) {
    Question q;
    q.raw = c.question;
    // The context line is split off: "[Context: NVDA (STOCK)]" gives NVDA as a context symbol and
    // only the question as the query, while raw keeps the whole text.
    auto parts = parse_question_text(c.question);
    q.query = parts.query;
    q.context_symbols = parts.symbols;
    q.lang = c.lang;
    q.mode = c.mode;
    q.base_url = "http://127.0.0.1:3001";
    Collect sink;
    std::vector<ToolOutcome> outcomes;
    // Each case is expected to return false, and at least one tool outcome must be recorded.
    EXPECT_FALSE(answerer.answer_with(q, sink, &outcomes)) << c.question;
    ASSERT_FALSE(outcomes.empty()) << c.question;
    Evidence evidence;
    // Figures in the question count as explained, so "6 months" may be echoed as a 6.
    evidence.add_text(q.raw);
    // Arguments are added for every call, even one that failed; results only for calls that
    // succeeded.
    for (const auto& o : outcomes) {
      if (o.ok) evidence.add_result(o.result);
      evidence.add_result(o.args);
    }
    // The evidence is sealed once all text and results are in, and only then queried.
    evidence.seal();
    // A figure in the text must match a returned or argument value or be derived from two of them;
    // any other is listed in the failure message.
    auto unexplained = unexplained_figures(sink.text, evidence);
    std::string list;
    for (const auto& f : unexplained) list += f.text + " ";
    EXPECT_TRUE(unexplained.empty()) << c.question << "\nunexplained: " << list << "\n" << sink.text;
    // Every answer has its three follow-ups and a confidence; no raw HTML.
    EXPECT_EQ(sink.follow_ups.size(), 3u) << c.question;
    EXPECT_TRUE(sink.meta.contains("confidence")) << c.question;
    // Any '<' in the markdown counts as raw HTML.
    EXPECT_EQ(sink.text.find('<'), std::string::npos) << c.question << "\n" << sink.text;
  }
}

TEST_F(AnswerFigures, UnanswerableQuestionsSaySoWithoutFigures) {
  BuiltinAnswerer answerer(*tools_, *market_);
  for (auto [question, lang] : {std::pair{"Tell me a joke", text::Lang::en},
                                std::pair{"¿Qué tiempo hará mañana en Madrid?", text::Lang::es}}) {
    Question q;
    q.raw = q.query = question;
    q.lang = lang;
    Collect sink;
    answerer.answer(q, sink);
    // No tool ran, no figure was written, and the metadata reports a confidence below one half.
    EXPECT_TRUE(sink.steps.empty()) << question;
    EXPECT_TRUE(figures_in(sink.text).empty()) << sink.text;
    EXPECT_LT(sink.meta["confidence"].get<double>(), 0.5);
  }
}

}  // namespace
}  // namespace vexa::server::assistant
