/*
 * Answers a question through a model server in rounds. Each round streams a completion, forwards
 * its text to the sink, runs any tool calls and appends their results to the message list for the
 * next round. The final round offers no tools, so it can only write text. If no client could be
 * built, or the server fails before anything was written or any tool ran, the built-in answerer
 * takes over. A finished answer ends with metadata, news sources and follow-up suggestions sent to
 * the sink.
 */
#include "assistant/model/model_answerer.hpp"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "assistant/model/completion_stream.hpp"
#include "assistant/stream/wire.hpp"
#include "log/log.hpp"

namespace vexa::server::assistant {
namespace {

using text::Lang;

// A tool result handed back to the model: enough to work from, bounded.
constexpr std::size_t tool_result_limit = 6000;

// Builds the system message from the question's language, mode, persona, context symbols,
// remembered facts and attachments; each attachment contributes at most its first 8000 characters.
std::string system_prompt(const Question& q) {
  std::string p =
      "You are the market assistant of Vexa Terminal. All market data is simulated by the terminal: use the "
      "tools for every figure and never state a number that no tool returned (differences, ratios and "
      "percentages of returned numbers are fine). Answer in markdown without HTML. Be concise: the figures, a "
      "short reading, a table where it helps. Say plainly when you cannot answer.";
  p += q.lang == Lang::es ? " Answer in Spanish." : " Answer in English.";
  if (q.mode == "fast") p += " Use as few tools as possible.";
  if (q.mode == "deep_research") p += " Research broadly: price, fundamentals, technicals and news.";
  if (q.persona) p += " The reader is a " + *q.persona + ".";
  if (!q.context_symbols.empty()) {
    p += " The question is about:";
    for (const auto& s : q.context_symbols) p += " " + s;
    p += ".";
  }
  for (const auto& f : q.memory) p += "\nThe user told you before: " + f.content;
  for (const auto& a : q.attachments)
    p += "\nDocument \"" + a.filename + "\":\n" + a.text.substr(0, 8000);
  return p;
}

nlohmann::json tool_definitions(const ToolRegistry& tools) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& t : tools.all())
    list.push_back({{"type", "function"},
                    {"function", {{"name", t.name}, {"description", t.description}, {"parameters", t.parameters}}}});
  return list;
}

}  // namespace

// The mask 077 tests every group and other permission bit, so mode 0600 or 0400 passes while 0640
// is refused; errors name the file but never contain its contents.
util::Result<std::string> read_key_file(const std::filesystem::path& file) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return util::Error{"the model key file " + file.string() + " does not exist"};
  if ((st.st_mode & 077) != 0)
    return util::Error{"the model key file " + file.string() + " may be read by others: make it owner-only (0600)"};
  std::ifstream in(file);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string key = buffer.str();
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
  if (key.empty()) return util::Error{"the model key file " + file.string() + " is empty"};
  return key;
}

ModelAnswerer::ModelAnswerer(ModelSettings settings, std::optional<std::string> key, const ToolRegistry& tools,
                             BuiltinAnswerer& fallback, ActivityRecorder* activity)
    : settings_(std::move(settings)), tools_(tools), fallback_(fallback), activity_(activity) {
  // Without a parsable URL client_ stays empty, and every answer goes to the fallback.
  if (auto address = model::parse_address(settings_.url)) client_.emplace(*address, std::move(key));
  else log::write("the model server's address is not usable: " + settings_.url);
}

// Returns the fallback's result, a short localized message when the model fails after output has
// started, or nothing when the sink stopped, a tool run returned nothing, or the answer completed.
std::optional<std::string> ModelAnswerer::answer(const Question& question, AnswerSink& sink) {
  auto fall_back = [&](const std::string& why) {
    log::write("model server not used: " + why);
    auto result = fallback_.answer(question, sink);
    return result;
  };
  if (!client_) return fall_back("no usable address");

  auto deadline = std::chrono::steady_clock::now() + settings_.time_limit;
  nlohmann::json messages = nlohmann::json::array();
  messages.push_back({{"role", "system"}, {"content", system_prompt(question)}});
  for (const auto& t : question.history) messages.push_back({{"role", t.role}, {"content", t.content}});
  messages.push_back({{"role", "user"}, {"content", question.raw}});
  nlohmann::json tools = tool_definitions(tools_);

  ToolRunner runner(tools_, sink, ToolContext{question.user_id, question.lang, question.base_url}, activity_);
  // With max_rounds 5, "fast" gets 2 tool rounds, "deep_research" 7 and other modes 5; the loop
  // runs one more round than that, and that last round has no tools.
  int rounds = question.mode == "fast" ? 2 : question.mode == "deep_research" ? settings_.max_rounds + 2 : settings_.max_rounds;
  bool wrote = false;
  bool stopped = false;
  for (int round = 0; round <= rounds; ++round) {
    nlohmann::json request = {{"model", settings_.model}, {"messages", messages}, {"stream", true}, {"temperature", 0.2}};
    // The last round may only write: the answer ends however many tools the model still wants.
    if (round < rounds) request["tools"] = tools;
    model::CompletionStream completion;
    auto status = client_->stream(
        request,
        [&](std::string_view bytes) {
          // wrote records that text reached the sink, which later decides whether falling back is
          // still possible.
          for (auto& piece : completion.feed(bytes)) {
            wrote = true;
            if (!sink.content(piece)) {
              stopped = true;
              return false;
            }
          }
          // After "[DONE]" no more bytes are wanted, so the client returns early.
          return !completion.finished();
        },
        deadline);
    if (stopped) return std::nullopt;
    if (!status) {
      // The fallback may answer only while the user has seen nothing: no text and no tool outcome.
      if (!wrote && runner.outcomes().empty()) return fall_back(status.error().message);
      return question.lang == Lang::es ? "El modelo dejó de responder: " + status.error().message
                                       : "The model stopped answering: " + status.error().message;
    }
    // Malformed lines with nothing usable mean the server does not speak this stream format.
    if (completion.malformed() > 0 && completion.text().empty() && completion.tool_calls().empty()) {
      if (!wrote && runner.outcomes().empty()) return fall_back("the answer was not a chat-completions stream");
      return std::string(question.lang == Lang::es ? "La respuesta del modelo no se pudo leer."
                                                   : "The model's answer could not be read.");
    }
    // No tool calls means the model wrote its final text, so the rounds end.
    if (completion.tool_calls().empty()) break;

    nlohmann::json calls = nlohmann::json::array();
    for (const auto& c : completion.tool_calls())
      calls.push_back({{"id", c.id}, {"type", "function"}, {"function", {{"name", c.name}, {"arguments", c.arguments}}}});
    // The assistant message repeating the calls must come before the tool messages whose
    // tool_call_id refers to it.
    messages.push_back({{"role", "assistant"}, {"content", completion.text()}, {"tool_calls", calls}});
    for (const auto& c : completion.tool_calls()) {
      // Empty or non-object arguments become an empty object, so a tool always receives an object.
      auto args = nlohmann::json::parse(c.arguments.empty() ? "{}" : c.arguments, nullptr, false);
      if (args.is_discarded() || !args.is_object()) args = nlohmann::json::object();
      auto outcome = runner.run(c.name, args);
      // A tool run that yields nothing ends the answer with nothing further sent.
      if (!outcome) return std::nullopt;
      // Successful results are cut to a preview of at most 6000 characters; failures go back as
      // {"error": ...} so the model can react to them.
      std::string result = outcome->ok ? wire::output_preview(outcome->result, tool_result_limit)
                                       : nlohmann::json{{"error", outcome->error}}.dump();
      messages.push_back({{"role", "tool"}, {"tool_call_id", c.id}, {"content", result}});
    }
    // Past the deadline, no further round starts even if the model wants more tools.
    if (std::chrono::steady_clock::now() >= deadline) break;
  }

  // Sources are the news items with a url from successful tool results; a missing headline becomes
  // an empty title.
  Json sources = Json::array();
  for (const auto& o : runner.outcomes())
    if (o.ok && o.result.contains("news") && o.result["news"].is_array())
      for (const auto& item : o.result["news"])
        if (item.contains("url")) sources.push_back({{"url", item["url"]}, {"title", item.value("headline", "")}});
  auto follow_ups = fallback_.follow_ups_for(question);
  std::size_t failed = 0;
  for (const auto& o : runner.outcomes()) failed += o.ok ? 0 : 1;
  // Confidence drops from 0.8 to 0.6 when any tool run failed.
  Json metadata = {{"confidence", failed == 0 ? 0.8 : 0.6},
                   {"followUpSuggestions", follow_ups},
                   {"mode", question.mode},
                   {"answeredBy", settings_.model}};
  // A sink that refuses metadata or sources ends the answer; the suggestions' outcome is not
  // checked.
  if (!sink.metadata(metadata)) return std::nullopt;
  if (!sources.empty() && !sink.sources(sources)) return std::nullopt;
  sink.suggestions(follow_ups);
  return std::nullopt;
}

}  // namespace vexa::server::assistant
