#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "assistant/answerer/builtin_answerer.hpp"
#include "assistant/model/chat_completions.hpp"
#include "assistant/tools/registry.hpp"

namespace vexa::server::assistant {

struct ModelSettings {
  std::string url;  // "http://127.0.0.1:8080/v1"
  std::string model = "default";
  std::optional<std::filesystem::path> key_file;
  int max_rounds = 5;  // tool rounds per answer ("fast": 2)
  std::chrono::seconds time_limit{90};
};

// Reads the model server's key from an owner-only file. An error (never the key) for a missing file, one
// others may read, or an empty one.
util::Result<std::string> read_key_file(const std::filesystem::path& file);

// Answers through a model server: the same tools, steps and events as the built-in answerer, with the model
// choosing the tools and writing the text. Bounded in tool rounds and time. When the server cannot be reached
// before anything was written, the built-in answerer answers instead, and the metadata says so.
class ModelAnswerer final : public Answerer {
 public:
  ModelAnswerer(ModelSettings settings, std::optional<std::string> key, const ToolRegistry& tools,
                BuiltinAnswerer& fallback, ActivityRecorder* activity = nullptr);

  std::string name() const override { return settings_.model; }
  std::optional<std::string> answer(const Question& question, AnswerSink& sink) override;

 private:
  ModelSettings settings_;
  std::optional<model::ChatCompletionsClient> client_;
  const ToolRegistry& tools_;
  BuiltinAnswerer& fallback_;
  ActivityRecorder* activity_;
};

}  // namespace vexa::server::assistant
