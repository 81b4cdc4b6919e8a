#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "assistant/context.hpp"
#include "text/text.hpp"

// What an answerer is asked and where it writes its answer. The built-in answerer and the model-server
// adapter share both, so the stream, storage and tools do not care which one answered.
namespace vexa::server::assistant {

using Json = nlohmann::json;

struct Turn {
  std::string role;  // "user" or "assistant"
  std::string content;
};

struct Question {
  std::string raw;    // the last user message as sent (context line and persona suffix included)
  std::string query;  // the question alone
  // Symbols of the "[Context: ...]" or "[Compare assets: ...]" line, in order.
  std::vector<std::string> context_symbols;
  std::optional<std::string> persona;      // "analyst", "trader" or "pm"
  std::optional<std::string> force_agent;  // routing hint
  std::string mode = "deep";               // "deep", "fast" or "deep_research"
  text::Lang lang = text::Lang::en;
  std::vector<Turn> history;  // earlier turns, oldest first
  std::vector<AttachmentContent> attachments;
  std::vector<MemoryFact> memory;
  std::string user_id;   // whose data the tools may read
  std::string base_url;  // where clients reach this server (links to its own pages)
};

// The producer's side of one answer. Every call returns false once the answer is no longer wanted (the
// client left): the answerer should stop then.
class AnswerSink {
 public:
  virtual ~AnswerSink() = default;
  virtual bool tool_step(const Json& step) = 0;
  virtual bool content(const std::string& markdown) = 0;
  virtual bool chart(const Json& chart_data) = 0;
  virtual bool metadata(const Json& structured_metadata) = 0;
  virtual bool sources(const Json& items) = 0;
  // Follow-up suggestions; sent after everything else, just before the end.
  virtual void suggestions(std::vector<std::string> items) = 0;
  virtual bool wanted() const = 0;
};

class Answerer {
 public:
  virtual ~Answerer() = default;
  // "built-in" or the model's name: the metadata says who answered.
  virtual std::string name() const = 0;
  // Writes the answer. Failure to answer: an error value (the stream then carries it as an error event).
  virtual std::optional<std::string> answer(const Question& question, AnswerSink& sink) = 0;
};

}  // namespace vexa::server::assistant
