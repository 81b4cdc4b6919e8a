#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/http_client.hpp"
#include "support/stream_reader.hpp"

// Reading the assistant's answer streams in tests, as the chat client reads them: blocks split on an empty
// line, the last "data: " line of a block, one JSON object (or "[DONE]") per payload.
namespace vexa::server::testing {

std::vector<nlohmann::json> parse_events(const std::string& body);

// The events' `content` pieces joined.
std::string answer_text(const std::vector<nlohmann::json>& events);

// The first event carrying `field`; null when none.
nlohmann::json first_with(const std::vector<nlohmann::json>& events, const std::string& field);

struct Answer {
  int status = 0;
  std::vector<nlohmann::json> events;
  std::string body;
};

// Posts a question and reads the whole answer.
Answer ask(unsigned short port, const HeaderList& headers, const nlohmann::json& body,
           const std::string& path = "/chat/stream");

// The body of a one-question chat request.
nlohmann::json question(const std::string& text, const std::string& locale = "en");

}  // namespace vexa::server::testing
