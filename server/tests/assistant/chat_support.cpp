/*
 * Turns a raw event-stream body from the server into JSON events, and builds and sends chat
 * requests for the tests. ask opens a StreamReader, records the status, reads until the connection
 * ends, and hands the whole body to parse_events. answer_text and first_with then only scan that
 * event vector, so their results depend on the order parse_events keeps. Payloads that fail to
 * parse are dropped rather than failing the test, so callers check for the events they expect.
 */
#include "assistant/chat_support.hpp"

namespace vexa::server::testing {

using Json = nlohmann::json;

// Works block by block: a block ends at the first "\n\n", and text after the last one is never
// returned. For "data: {\"a\":1}\n\ndata: [DONE]\n\n" the result is the object {"a":1} followed by
// the string "[DONE]".
std::vector<Json> parse_events(const std::string& body) {
  std::vector<Json> out;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find("\n\n", start);
    if (end == std::string::npos) break;
    std::string block = body.substr(start, end - start);
    start = end + 2;
    std::string payload;
    bool has = false;
    std::size_t line_start = 0;
    // Uses <= so that a block's last line, which has no newline of its own, is still read; the
    // npos check below ends the loop.
    while (line_start <= block.size()) {
      std::size_t line_end = block.find('\n', line_start);
      std::string line = block.substr(line_start, line_end == std::string::npos ? std::string::npos : line_end - line_start);
      // A later "data: " line overwrites an earlier one, so the last wins; other fields such as
      // "event:" are ignored.
      if (line.rfind("data: ", 0) == 0) {
        payload = line.substr(6);
        has = true;
      }
      if (line_end == std::string::npos) break;
      line_start = line_end + 1;
    }
    // Blocks without any data line, such as comments or keep-alives, add no event.
    if (!has) continue;
    if (payload == "[DONE]") {
      out.push_back(Json("[DONE]"));
      continue;
    }
    // Parsed without exceptions, so a malformed payload is skipped instead of aborting the test.
    Json parsed = Json::parse(payload, nullptr, false);
    if (!parsed.is_discarded()) out.push_back(parsed);
  }
  return out;
}

std::string answer_text(const std::vector<Json>& events) {
  std::string text;
  for (const auto& e : events)
    if (e.is_object() && e.contains("content") && e["content"].is_string()) text += e["content"].get<std::string>();
  return text;
}

Json first_with(const std::vector<Json>& events, const std::string& field) {
  for (const auto& e : events)
    if (e.is_object() && e.contains(field)) return e;
  return nullptr;
}

Answer ask(unsigned short port, const HeaderList& headers, const Json& body, const std::string& path) {
  HeaderList all = headers;
  all.emplace_back("Content-Type", "application/json");
  StreamReader reader(port, "POST", path, all, body.dump());
  Answer a;
  a.status = reader.status();
  // The predicate never stops the read, so the body is everything until the server closes or 60
  // seconds pass.
  a.body = reader.read_until([](const std::string&) { return false; }, std::chrono::seconds(60));
  a.events = parse_events(a.body);
  return a;
}

Json question(const std::string& text, const std::string& locale) {
  return Json{{"messages", Json::array({{{"role", "user"}, {"content", text}}})},
              {"useTools", true},
              {"useRAG", true},
              {"mode", "deep"},
              {"platform", "vexa"},
              {"locale", locale}};
}

}  // namespace vexa::server::testing
