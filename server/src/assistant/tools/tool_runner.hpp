#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assistant/answerer/answer.hpp"
#include "assistant/context.hpp"
#include "assistant/tools/registry.hpp"

namespace vexa::server::assistant {

// The exception-escape check follows the json member's noexcept default constructor into a throw that the
// library guards as unreachable (and exempts itself); nothing here can throw.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct ToolOutcome {
  std::string call_id;
  std::string tool;
  Json args;
  bool ok = false;
  Json result;        // when ok
  std::string error;  // when not
};

// Runs tools for one answer and reports each call as a step: "running", then "completed" with a preview of
// its output or "failed", under one display name that no other call of the answer shares.
class ToolRunner {
 public:
  ToolRunner(const ToolRegistry& tools, AnswerSink& sink, ToolContext context, ActivityRecorder* activity = nullptr);

  // Nothing when the answer is no longer wanted.
  std::optional<ToolOutcome> run(const std::string& tool, const Json& args);
  const std::vector<ToolOutcome>& outcomes() const { return outcomes_; }
  const ToolContext& context() const { return context_; }

 private:
  std::string display_name(const Tool* tool, const std::string& name, const Json& args);
  void record(const std::string& tool, const Json& step, const Json& args);

  const ToolRegistry& tools_;
  AnswerSink& sink_;
  ToolContext context_;
  ActivityRecorder* activity_;
  std::map<std::string, int> names_used_;
  std::vector<ToolOutcome> outcomes_;
};

// The group a tool belongs to, as the activity feed files it ("PRICE", "NEWS", ...).
std::string tool_category(const std::string& tool);

}  // namespace vexa::server::assistant
