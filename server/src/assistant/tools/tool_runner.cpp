/*
 * Runs named tools for a single answer. For each call it reports a "running" step to the sink,
 * runs the tool with the shared context, then reports "completed" or "failed" with an output
 * preview. Each step is mirrored into the optional activity recorder, and every finished call is
 * kept in outcomes_. If the sink refuses a step, run stops and returns nothing.
 */
#include "assistant/tools/tool_runner.hpp"

#include "assistant/stream/wire.hpp"
#include "log/log.hpp"
#include "util/crypto.hpp"

namespace vexa::server::assistant {

ToolRunner::ToolRunner(const ToolRegistry& tools, AnswerSink& sink, ToolContext context,
                       ActivityRecorder* activity)
    : tools_(tools), sink_(sink), context_(std::move(context)), activity_(activity) {}

// The base is the tool's label of the public arguments, or the raw name for an unknown tool or one
// without a label. The second call whose base is "Quote · AAPL" becomes "Quote · AAPL (2)".
std::string ToolRunner::display_name(const Tool* tool, const std::string& name, const Json& args) {
  std::string base = tool && tool->label ? tool->label(args) : name;
  int n = ++names_used_[base];
  return n == 1 ? base : base + " (" + std::to_string(n) + ")";
}

// Rules are checked in order and the first match wins, so a name containing both "news" and
// "market" files as NEWS. A name matching nothing is PRICE.
std::string tool_category(const std::string& tool) {
  auto has = [&tool](const char* part) { return tool.find(part) != std::string::npos; };
  if (has("news") || has("sentiment")) return "NEWS";
  if (has("earnings")) return "EARNINGS";
  if (has("fundamentals") || has("ratings") || has("filings")) return "FUNDAMENTALS";
  if (has("technical") || has("structure")) return "TECHNICALS";
  if (has("options") || has("dark_pool")) return "FLOW";
  if (has("insider") || has("politician")) return "INSIDERS";
  if (has("calendar") || has("macro") || has("yield") || has("fed")) return "MACRO";
  if (has("movers") || has("screen") || has("overview") || has("sector") || has("market")) return "MARKET";
  return "PRICE";
}

void ToolRunner::record(const std::string& tool, const Json& step, const Json& args) {
  if (!activity_) return;
  ActivityEntry entry;
  entry.tool_call_id = step.value("toolCallId", "");
  entry.category = tool_category(tool);
  if (auto it = args.find("symbol"); it != args.end() && it->is_string()) entry.ticker = it->get<std::string>();
  entry.verb = step.value("displayName", tool);
  std::string status = step.value("status", "running");
  // The feed says "done" where the step says "completed"; any other status passes through
  // unchanged.
  entry.status = status == "completed" ? "done" : status;
  if (step.contains("output_preview")) entry.output_preview = step["output_preview"].get<std::string>();
  try {
    activity_->record(context_.user_id, entry);
  } catch (const std::exception& e) {
    // The feed is a convenience: an answer never fails because it could not be logged there.
    log::write(std::string("activity not recorded: ") + e.what());
  }
}

std::optional<ToolOutcome> ToolRunner::run(const std::string& name, const Json& args) {
  const Tool* tool = tools_.find(name);
  ToolOutcome outcome;
  outcome.call_id = "call_" + util::random_token(12);
  outcome.tool = name;
  // Arguments that are not an object count as an empty object. The step shows the
  // wire::public_args form, while the tool itself receives the full object.
  outcome.args = wire::public_args(args.is_object() ? args : Json::object());
  Json step = {{"tool", name},
               {"displayName", display_name(tool, name, outcome.args)},
               {"status", "running"},
               {"args", outcome.args},
               {"toolCallId", outcome.call_id}};
  // A refused step means the answer is no longer wanted, so the tool is never run.
  if (!sink_.tool_step(step)) return std::nullopt;
  record(name, step, outcome.args);

  if (!tool) {
    outcome.error = "Unknown tool: " + name;
  } else {
    try {
      auto result = tool->run(args.is_object() ? args : Json::object(), context_);
      if (result) {
        outcome.ok = true;
        outcome.result = std::move(result.value());
      } else {
        outcome.error = result.error().message;
      }
    } catch (const std::exception& e) {
      outcome.error = std::string("The tool failed: ") + e.what();
    }
  }
  step["status"] = outcome.ok ? "completed" : "failed";
  step["output_preview"] = outcome.ok ? wire::output_preview(outcome.result) : wire::output_preview(Json{{"error", outcome.error}});
  if (!sink_.tool_step(step)) return std::nullopt;
  record(name, step, outcome.args);
  // A call is kept only once its final step reached the sink. If that step is refused, the tool
  // has already run but its outcome is dropped.
  outcomes_.push_back(outcome);
  return outcome;
}

}  // namespace vexa::server::assistant
