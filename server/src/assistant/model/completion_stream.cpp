/*
 * Parses a server-sent-events chat-completions body into text deltas, tool calls and a finish
 * reason. feed splits the bytes it is given into whole lines, keeping any unfinished tail in
 * pending_ for the next call, and passes each line to line(), which updates the accumulated state
 * and collects the new text pieces.
 */
#include "assistant/model/completion_stream.hpp"

namespace vexa::server::assistant::model {

std::vector<std::string> CompletionStream::feed(std::string_view bytes) {
  std::vector<std::string> out;
  pending_.append(bytes);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = pending_.find('\n', start);
    if (end == std::string::npos) break;
    std::string_view l(pending_.data() + start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    line(l, out);
    start = end + 1;
  }
  // Only complete lines are consumed; a chunk split mid-line waits in pending_ until its newline
  // arrives.
  pending_.erase(0, start);
  return out;
}

void CompletionStream::line(std::string_view l, std::vector<std::string>& out) {
  // Blank lines and ":" comment lines carry no data.
  if (l.empty() || l.starts_with(":")) return;
  if (!l.starts_with("data:")) {
    // The other standard event-stream fields are ignored; any other line counts as malformed.
    if (!l.starts_with("event:") && !l.starts_with("id:") && !l.starts_with("retry:")) ++malformed_;
    return;
  }
  l.remove_prefix(5);
  while (!l.empty() && l.front() == ' ') l.remove_prefix(1);
  // "[DONE]" marks the end of the stream and carries no JSON.
  if (l == "[DONE]") {
    finished_ = true;
    return;
  }
  auto chunk = nlohmann::json::parse(l, nullptr, false);
  if (chunk.is_discarded() || !chunk.is_object()) {
    ++malformed_;
    return;
  }
  // A chunk without choices adds nothing and is not counted as malformed.
  if (!chunk.contains("choices") || !chunk["choices"].is_array() || chunk["choices"].empty()) return;
  const auto& choice = chunk["choices"][0];
  if (choice.contains("delta") && choice["delta"].is_object()) {
    const auto& delta = choice["delta"];
    if (delta.contains("content") && delta["content"].is_string()) {
      std::string piece = delta["content"].get<std::string>();
      if (!piece.empty()) {
        text_ += piece;
        out.push_back(std::move(piece));
      }
    }
    if (delta.contains("tool_calls") && delta["tool_calls"].is_array()) {
      for (const auto& call : delta["tool_calls"]) {
        // A call with no index opens a new slot at the end; indices above 64 are dropped, which
        // bounds the vector at 65 entries.
        std::size_t index = call.value("index", calls_.size());
        if (index > 64) continue;
        if (calls_.size() <= index) calls_.resize(index + 1);
        auto& c = calls_[index];
        // The id replaces the stored one, while name and arguments are appended, because a call
        // arrives in fragments: arguments "{\"sym" then "bol\":\"X\"}" join into one JSON text.
        if (call.contains("id") && call["id"].is_string()) c.id = call["id"].get<std::string>();
        if (call.contains("function") && call["function"].is_object()) {
          const auto& f = call["function"];
          if (f.contains("name") && f["name"].is_string()) c.name += f["name"].get<std::string>();
          if (f.contains("arguments") && f["arguments"].is_string()) c.arguments += f["arguments"].get<std::string>();
        }
      }
    }
  }
  if (choice.contains("finish_reason") && choice["finish_reason"].is_string()) {
    finish_reason_ = choice["finish_reason"].get<std::string>();
  }
}

}  // namespace vexa::server::assistant::model
