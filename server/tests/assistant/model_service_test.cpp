// The model-server adapter of a real vexa-server, against a scripted stand-in that speaks the chat-completions
// event stream with tool calls: the model's tool calls become streamed steps, its text the answer; rounds are
// bounded; the key goes only to the model server; without a reachable server the built-in answerer answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>

#include <fstream>

#include "assistant/chat_support.hpp"
#include "assistant/model_standin.hpp"
#include "support/api.hpp"
#include "support/temp_dir.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {

using Json = nlohmann::json;

// The last tool message the model was sent, parsed.
Json last_tool_result(const Json& request) {
  // Stays null when the request holds no tool message, which the scripts read as the first round;
  // each later tool message overwrites it, so the last one wins.
  Json result;
  for (const auto& m : request["messages"])
    if (m["role"] == "tool") result = Json::parse(m["content"].get<std::string>(), nullptr, false);
  return result;
}

// Members are built in declaration order: the temporary directory exists before the key file is
// written, and the scripted model server is listening before the vexa-server that points at it
// starts. Destruction runs in reverse, so the vexa-server stops first.
struct ModelServer {
  explicit ModelServer(ModelStandIn::Script script) : standin(std::move(script)) {
    key_file = dir.path() / "model.key";
    // The key file is written with a trailing newline and then made readable by its owner only;
    // the first test shows the newline is not sent.
    std::ofstream(key_file) << "secret-key-123\n";
    ::chmod(key_file.c_str(), 0600);
    // The fixed clock lets the price the model receives equal the quote endpoint's price read
    // later.
    server = std::make_unique<TestServer>(ServerOptions{
        .extra_args = {"--clock", "fixed:2026-12-15T15:30:00Z", "--model-url", standin.url(), "--model",
                       "standin-model", "--model-key-file", key_file.string()}});
    auth = bearer(new_guest(server->client())["accessToken"]);
  }
  TempDir dir;
  std::filesystem::path key_file;
  ModelStandIn standin;
  std::unique_ptr<TestServer> server;
  HeaderList auth;
};

TEST(ModelServerAdapter, ToolCallsBecomeStepsAndTheModelWritesTheAnswer) {
  // The script is called once per request to the model server, and it picks its round by whether a
  // tool result has come back yet.
  ModelServer m([](const Json& request) -> std::vector<std::string> {
    Json tool = last_tool_result(request);
    if (tool.is_null()) {
      // First round: a tool call whose arguments arrive in two pieces.
      return {ModelStandIn::tool_call_chunk(0, "call_a", "get_realtime_price", "{\"symb"),
              ModelStandIn::tool_call_chunk(0, "", "", "ol\": \"AAPL\", \"apiKey\": \"x\"}"),
              ModelStandIn::finish_chunk("tool_calls")};
    }
    // Formatted with std::to_string, the same formatting the expected text uses below, so the
    // answer must carry the tool's price unchanged.
    std::string price = std::to_string(tool["price"].get<double>());
    return {ModelStandIn::text_chunk("AAPL trades at "), ModelStandIn::text_chunk(price),
            ModelStandIn::text_chunk(" right now."), ModelStandIn::finish_chunk("stop")};
  });
  auto answer = ask(m.server->port(), m.auth, question("What is AAPL trading at?"));
  ASSERT_EQ(answer.status, 200) << answer.body;
  std::vector<Json> steps;
  for (const auto& e : answer.events)
    if (e.contains("toolStep")) steps.push_back(e["toolStep"]);
  // One tool call gives exactly two steps: running, then completed.
  ASSERT_EQ(steps.size(), 2u) << answer.body;
  EXPECT_EQ(steps[0]["status"], "running");
  EXPECT_EQ(steps[1]["status"], "completed");
  // The apiKey argument the model sent is removed from the shown args; only symbol remains.
  EXPECT_EQ(steps[1]["args"], (Json{{"symbol", "AAPL"}})) << "secret-named arguments never shown";
  auto quote = m.server->client().get("/stocks/quote/AAPL", m.auth).json();
  EXPECT_EQ(answer_text(answer.events),
            "AAPL trades at " + std::to_string(quote["price"].get<double>()) + " right now.");
  EXPECT_EQ(first_with(answer.events, "structuredMetadata")["structuredMetadata"]["answeredBy"], "standin-model");
  EXPECT_TRUE(answer.events.back()["messageId"].is_string());

  auto seen = m.standin.requests();
  // Two requests: the tool-call round and the round that writes the text.
  ASSERT_EQ(seen.size(), 2u);
  // The file's trailing newline is not part of the sent header.
  EXPECT_EQ(seen[0].authorization, "Bearer secret-key-123");
  EXPECT_EQ(seen[0].body["model"], "standin-model");
  EXPECT_EQ(seen[0].body["stream"], true);
  EXPECT_FALSE(seen[0].body["tools"].empty());
  EXPECT_EQ(m.server->log().find("secret-key-123"), std::string::npos) << "the key is never logged";
}

TEST(ModelServerAdapter, EndlessToolCallsStopAfterTheLastRound) {
  // This script calls a tool whenever tools are offered, so only a round sent without tools can
  // end in text.
  ModelServer m([](const Json& request) -> std::vector<std::string> {
    if (request.contains("tools"))
      return {ModelStandIn::tool_call_chunk(0, "call_x", "get_realtime_price", "{\"symbol\": \"MSFT\"}"),
              ModelStandIn::finish_chunk("tool_calls")};
    return {ModelStandIn::text_chunk("Done looking."), ModelStandIn::finish_chunk("stop")};
  });
  auto answer = ask(m.server->port(), m.auth, question("What is MSFT trading at?"));
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer_text(answer.events), "Done looking.");
  auto seen = m.standin.requests();
  // At most 7 requests reach the model server, however often it asks for tools.
  EXPECT_LE(seen.size(), 7u);
  EXPECT_FALSE(seen.back().body.contains("tools")) << "the last round may only write";
  // Each call kept its own display name.
  std::set<std::string> names;
  // insert returns false on a repeated name, so each completed step must have its own display
  // name.
  for (const auto& e : answer.events) {
    if (e.contains("toolStep") && e["toolStep"]["status"] == "completed") {
      EXPECT_TRUE(names.insert(e["toolStep"]["displayName"].get<std::string>()).second);
    }
  }
}

TEST(ModelServerAdapter, AnUnusableServerLeavesTheAnswerToTheBuiltInAnswerer) {
  // A server that answers something other than the stream, then one that is not there at all.
  ModelServer garbage([](const Json&) -> std::vector<std::string> { return {"<html>gateway error</html>\n"}; });
  auto answer = ask(garbage.server->port(), garbage.auth, question("What is AAPL trading at?"));
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(first_with(answer.events, "structuredMetadata")["structuredMetadata"]["answeredBy"], "built-in");
  EXPECT_NE(answer_text(answer.events).find("AAPL"), std::string::npos);

  // No model server listens at this address, so the model server cannot be reached.
  TestServer lonely({.extra_args = {"--model-url", "http://127.0.0.1:1/v1"}});
  auto auth = bearer(new_guest(lonely.client())["accessToken"]);
  auto fallback = ask(lonely.port(), auth, question("What is AAPL trading at?"));
  // Both unusable setups still produce a stored answer, written by the built-in answerer.
  EXPECT_EQ(first_with(fallback.events, "structuredMetadata")["structuredMetadata"]["answeredBy"], "built-in");
  EXPECT_TRUE(fallback.events.back()["messageId"].is_string());
}

}  // namespace
}  // namespace vexa::server::testing
