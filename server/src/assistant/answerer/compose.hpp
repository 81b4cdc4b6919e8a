#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assistant/answerer/answer.hpp"
#include "assistant/answerer/intent.hpp"
#include "assistant/answerer/plan.hpp"
#include "assistant/tools/tool_runner.hpp"

// Writes the built-in answer from the tools' results: markdown with the figures (only ever figures the tools
// returned, or plainly derived from them), a short reading, tables where they help, a chart payload, the
// news pages read as sources and three follow-up questions, in the question's language. No I/O.
namespace vexa::server::assistant {

struct Composition {
  std::string markdown;
  nlohmann::json chart;                         // null when the answer has none
  nlohmann::json sources = nlohmann::json::array();  // [{url, title}]
  std::vector<std::string> follow_ups;
  double confidence = 0;
};

Composition compose_answer(const Question& question, const Understanding& understanding, const Plan& plan,
                           const std::vector<ToolOutcome>& outcomes);

// Three questions that follow from one about `main`.
std::vector<std::string> follow_up_questions(std::optional<Topic> main, const Understanding& understanding,
                                             text::Lang lang);

// The chart payloads, apart so that they can be checked alone.
nlohmann::json price_chart(const nlohmann::json& bars_result);
nlohmann::json comparison_chart(const nlohmann::json& compare_result);
nlohmann::json correlation_chart(const nlohmann::json& compare_result);
nlohmann::json asset_comparison_chart(const std::vector<nlohmann::json>& quotes);

}  // namespace vexa::server::assistant
