/*
 * Sends each part of an answer to the exchange as an event while keeping a copy for storage.
 * Content accumulates as one text, tool steps merge by display name, and sources are kept once per
 * URL. stored() packs what was kept into a message. Each method returns the result of emitting its
 * event, and sources returns whether the listener is still wanted when there is nothing to send.
 */
#include "assistant/stream/answer_recorder.hpp"

#include "assistant/stream/wire.hpp"

#include <thread>

namespace vexa::server::assistant {

bool AnswerRecorder::tool_step(const Json& step) {
  // The pause applies only to steps that start running, and it runs in 20 ms slices so a cancel is
  // seen within one slice. Example: a pace of 100 ms means five checks and sleeps.
  if (pace_.count() > 0 && step.value("status", "") == "running") {
    for (auto waited = std::chrono::milliseconds(0); waited < pace_; waited += std::chrono::milliseconds(20)) {
      if (!wanted()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Steps without a displayName are keyed by tool. A step matching a kept one overwrites its
  // fields, while the event carries only the step as it was received.
  std::string key = step.value("displayName", step.value("tool", ""));
  bool merged = false;
  for (auto& s : steps_) {
    if (s.value("displayName", s.value("tool", "")) == key) {
      for (auto it = step.begin(); it != step.end(); ++it) s[it.key()] = it.value();
      merged = true;
      break;
    }
  }
  if (!merged) steps_.push_back(step);
  Json event = {{"toolStep", step}};
  return exchange_.emit(event);
}

bool AnswerRecorder::content(const std::string& markdown) {
  content_ += markdown;
  // The whole text is kept as one string; only the events are split into pieces.
  for (auto& piece : wire::pieces(markdown)) {
    Json event = {{"content", piece}};
    if (!exchange_.emit(event)) return false;
  }
  return true;
}

bool AnswerRecorder::chart(const Json& chart_data) {
  chart_ = chart_data;
  Json event = {{"chartData", chart_data}};
  return exchange_.emit(event);
}

bool AnswerRecorder::metadata(const Json& structured_metadata) {
  metadata_ = structured_metadata;
  Json event = {{"structuredMetadata", metadata_}};
  return exchange_.emit(event);
}

bool AnswerRecorder::amend_metadata(const Json& fields) {
  for (auto it = fields.begin(); it != fields.end(); ++it) metadata_[it.key()] = it.value();
  Json event = {{"structuredMetadata", metadata_}};
  return exchange_.emit(event);
}

bool AnswerRecorder::sources(const Json& items) {
  Json fresh = Json::array();
  for (const auto& item : items) {
    // Items that are not objects with a string url are dropped. A url already kept, or repeated
    // within this call, is kept and sent only once.
    if (!item.is_object() || !item.contains("url") || !item["url"].is_string()) continue;
    bool known = false;
    for (const auto& s : sources_) known = known || s["url"] == item["url"];
    if (known) continue;
    sources_.push_back(item);
    fresh.push_back(item);
  }
  // When there is nothing new, no event is sent.
  if (fresh.empty()) return wanted();
  Json event = {{"type", "sources"}, {"items", fresh}};
  return exchange_.emit(event);
}

bool AnswerRecorder::error(const std::string& message) {
  // The error also becomes part of the stored content.
  content_ += "\n\nError: " + message;
  Json event = {{"error", message}};
  return exchange_.emit(event);
}

StoredMessage AnswerRecorder::stored() const {
  StoredMessage m;
  m.content = content_;
  // Empty parts stay unset in the stored message, but suggestions are always stored, as [] when
  // there are none.
  if (!chart_.is_null()) m.chart_data = chart_.dump();
  if (!steps_.empty()) m.tool_steps = steps_.dump();
  if (!sources_.empty()) m.sources = sources_.dump();
  if (!metadata_.empty()) m.metadata = metadata_.dump();
  m.suggestions = Json(suggestions_).dump();
  return m;
}

}  // namespace vexa::server::assistant
