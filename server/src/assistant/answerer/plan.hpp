#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assistant/answerer/intent.hpp"

// Which tools answer a question, in which order: the main reading first, supporting ones after. "fast"
// keeps the main reading only; research adds the widest set.
namespace vexa::server::assistant {

struct PlannedCall {
  std::string tool;
  nlohmann::json args;
};

struct Plan {
  std::vector<PlannedCall> calls;
  // What the answer is mainly about (the first topic the plan serves); unset when nothing can be answered.
  std::optional<Topic> main;
};

Plan plan_answer(const Understanding& understanding, const std::string& mode);

}  // namespace vexa::server::assistant
