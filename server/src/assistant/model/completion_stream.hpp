#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The streamed answer of an OpenAI-compatible chat-completions server, put together from its chunks: text
// deltas as they come, tool calls assembled from their pieces (by index), and why the turn ended. No I/O.
namespace vexa::server::assistant::model {

struct ToolCall {
  std::string id;
  std::string name;
  std::string arguments;  // JSON text, as the model wrote it
};

class CompletionStream {
 public:
  // Feeds body bytes as they arrive; returns the text deltas completed by them, in order.
  std::vector<std::string> feed(std::string_view bytes);

  bool finished() const { return finished_; }
  const std::vector<ToolCall>& tool_calls() const { return calls_; }
  const std::string& text() const { return text_; }
  std::optional<std::string> finish_reason() const { return finish_reason_; }
  // Lines that were not the stream's JSON: a server that does not speak the format.
  int malformed() const { return malformed_; }

 private:
  void line(std::string_view text, std::vector<std::string>& out);

  std::string pending_;
  std::string text_;
  std::vector<ToolCall> calls_;
  std::optional<std::string> finish_reason_;
  bool finished_ = false;
  int malformed_ = 0;
};

}  // namespace vexa::server::assistant::model
