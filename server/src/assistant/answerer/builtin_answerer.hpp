#pragma once

#include "assistant/answerer/answer.hpp"
#include "assistant/answerer/intent.hpp"
#include "assistant/tools/registry.hpp"
#include "assistant/tools/tool_runner.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::assistant {

// The default answerer, without a language model: reads the question, plans the tools, runs them with
// their steps streamed, and writes the answer from their results.
class BuiltinAnswerer final : public Answerer {
 public:
  BuiltinAnswerer(const ToolRegistry& tools, market::MarketService& market, ActivityRecorder* activity = nullptr,
                  MemoryFacts* memory = nullptr);

  std::string name() const override { return "built-in"; }
  std::optional<std::string> answer(const Question& question, AnswerSink& sink) override;

  // The tools' full results of the answer last written through `answer_with`: for checks of the text.
  std::optional<std::string> answer_with(const Question& question, AnswerSink& sink, std::vector<ToolOutcome>* outcomes);

  SymbolLookup lookup() const;
  // The follow-up questions the built-in answer would suggest.
  std::vector<std::string> follow_ups_for(const Question& question) const;

 private:
  const ToolRegistry& tools_;
  market::MarketService& market_;
  ActivityRecorder* activity_;
  MemoryFacts* memory_;
};

}  // namespace vexa::server::assistant
