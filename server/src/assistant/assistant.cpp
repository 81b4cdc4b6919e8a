/*
 * Builds the assistant from its parts and exposes it as HTTP routes. The constructor fills the
 * tool registry first, then picks the answerer: the built-in one, or a model answerer that is also
 * handed the built-in one. The chat service is created last, around whichever answerer was chosen.
 * add_routes wires the chat endpoints to that service. Development builds also get a route that
 * sets scripted faults on it.
 */
#include "assistant/assistant.hpp"

#include <algorithm>

#include "assistant/conversation_routes.hpp"
#include "assistant/tools/account_tools.hpp"
#include "assistant/tools/market_tools.hpp"
#include "http/body.hpp"
#include "http/json.hpp"
#include "log/log.hpp"

namespace vexa::server::assistant {
namespace {

// A long tab posts its whole history with every question.
constexpr std::size_t chat_body_limit = 8 * 1024 * 1024;

}  // namespace

Assistant::Assistant(ConversationStore& store, market::MarketService& market, util::Clock clock,
                     ContextStores context, AssistantOptions options)
    : store_(store),
      clock_(std::move(clock)),
      options_(std::move(options)),
      builtin_(tools_, market, context.activity, context.memory) {
  // Market tools are always present; alert tools need a desk, and account tools need an account
  // store.
  add_market_tools(tools_, market);
  if (options_.price_alerts) add_alert_tools(tools_, market, *options_.price_alerts);
  if (context.account) add_account_tools(tools_, *context.account, market);
  Answerer* answerer = &builtin_;
  if (options_.model) {
    std::optional<std::string> key;
    if (options_.model->key_file) {
      // An unreadable key file does not stop startup: it is logged and the model server is called
      // without a key.
      auto read = read_key_file(*options_.model->key_file);
      if (read) key = std::move(read.value());
      else log::write(read.error().message + "; the model server is asked without a key");
    }
    model_ = std::make_unique<ModelAnswerer>(*options_.model, std::move(key), tools_, builtin_, context.activity);
    answerer = model_.get();
    log::write("assistant answers through the model server at " + options_.model->url);
  }
  // The chat service keeps references to the answerer, clock and store owned here, so it must not
  // outlive this object.
  chat_ = std::make_unique<ChatService>(store_, *answerer, clock_, context,
                                        ChatSettings{options_.public_url, options_.quiet, options_.producers});
}

void Assistant::add_routes(api::RouteTable& routes) {
  add_conversation_routes(routes, store_, clock_);
  // The routes capture a raw pointer; it stays valid only while this Assistant lives.
  ChatService* chat = chat_.get();
  // Only the streaming route gets the 8 MiB body limit; deep research uses the route table's
  // default.
  routes.add(
      api::Access::signed_in, "POST", "/chat/stream",
      [chat](http::Request& request, const api::Caller& caller) { return chat->chat(request, caller); },
      http::RouteOptions{chat_body_limit});
  routes.add(api::Access::signed_in, "POST", "/chat/deep-research",
             [chat](http::Request& request, const api::Caller& caller) { return chat->research(request, caller); });
  // The fault route below has open access, so it exists only in development builds.
  if (!options_.dev) return;
  // Scripted failures for the chat client's browser tests.
  routes.add(api::Access::open, "POST", "/dev/chat/faults", [chat](http::Request& request) {
    auto parsed = http::parse_json_object(request);
    if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return refusal->response;
    const http::Json& body = std::get<http::Json>(parsed);
    ChatFaults::Plan plan;
    // Missing fields default to 0 or false. Values are clamped: unavailable to 0–100, stall to 10
    // minutes and pace to one minute.
    plan.unavailable = std::clamp(body.value("unavailable", 0), 0, 100);
    plan.stall = std::chrono::milliseconds(std::clamp(body.value("stallMs", 0), 0, 600'000));
    plan.drop_after_text = body.value("dropAfterText", false);
    plan.pace = std::chrono::milliseconds(std::clamp(body.value("paceMs", 0), 0, 60'000));
    if (body.contains("error") && body["error"].is_string()) plan.error = body["error"].get<std::string>();
    // The plan is built fresh on each call; fields left out of the body get their defaults, not
    // their earlier values.
    chat->faults().set(plan);
    return http::json_response(200, http::Json{{"ok", true}});
  });
}

}  // namespace vexa::server::assistant
