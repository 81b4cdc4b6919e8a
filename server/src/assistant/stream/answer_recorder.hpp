#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "assistant/answerer/answer.hpp"
#include "assistant/store/conversation_store.hpp"
#include "assistant/stream/exchange.hpp"

namespace vexa::server::assistant {

// The sink an answerer writes to: every part goes out as an event as soon as it is produced, and is kept
// for the stored answer (tool steps merged by display name, as the client merges them).
class AnswerRecorder final : public AnswerSink {
 public:
  // `pace`: a scripted pause before each tool call (development builds), to make an answer slow.
  explicit AnswerRecorder(Exchange& exchange, std::chrono::milliseconds pace = {})
      : exchange_(exchange), pace_(pace) {}

  bool tool_step(const Json& step) override;
  bool content(const std::string& markdown) override;
  bool chart(const Json& chart_data) override;
  bool metadata(const Json& structured_metadata) override;
  bool sources(const Json& items) override;
  void suggestions(std::vector<std::string> items) override { suggestions_ = std::move(items); }
  bool wanted() const override { return !exchange_.cancelled(); }

  // An error the reader sees after the text so far (not the end of the answer).
  bool error(const std::string& message);
  // Adds fields to the metadata already sent, and sends it again.
  bool amend_metadata(const Json& fields);

  const std::vector<std::string>& follow_ups() const { return suggestions_; }
  // The answer as it is stored.
  StoredMessage stored() const;

 private:
  Exchange& exchange_;
  std::chrono::milliseconds pace_;
  std::string content_;
  Json steps_ = Json::array();
  Json chart_;
  Json metadata_ = Json::object();
  Json sources_ = Json::array();
  std::vector<std::string> suggestions_;
};

}  // namespace vexa::server::assistant
