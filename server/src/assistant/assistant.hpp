#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "api/route_table.hpp"
#include "assistant/answerer/builtin_answerer.hpp"
#include "assistant/model/model_answerer.hpp"
#include "assistant/store/conversation_store.hpp"
#include "assistant/stream/chat_service.hpp"
#include "assistant/tools/alert_tools.hpp"
#include "assistant/tools/registry.hpp"
#include "market/sim/service.hpp"
#include "util/clock.hpp"

namespace vexa::server::assistant {

struct AssistantOptions {
  // Where clients reach this server: the answers' links to its own pages.
  std::string public_url;
  // Development build: the scripted chat faults are reachable.
  bool dev = false;
  std::chrono::milliseconds quiet{20'000};
  // Answers produced at once.
  unsigned producers = 4;
  // A model server that writes the answers; none: the built-in answerer.
  std::optional<ModelSettings> model;
  // Where price alerts asked for in the chat are filed; none: the assistant cannot set alerts.
  PriceAlertDesk* price_alerts = nullptr;
};

// The AI assistant as the server runs it: tools over the market, the answerer, the answer streams and the
// conversation routes.
class Assistant {
 public:
  Assistant(ConversationStore& store, market::MarketService& market, util::Clock clock, ContextStores context,
            AssistantOptions options);

  void add_routes(api::RouteTable& routes);
  const ToolRegistry& tools() const { return tools_; }

 private:
  ConversationStore& store_;
  util::Clock clock_;
  AssistantOptions options_;
  ToolRegistry tools_;
  BuiltinAnswerer builtin_;
  std::unique_ptr<ModelAnswerer> model_;
  // Last: its producers are joined before the tools and answerers go.
  std::unique_ptr<ChatService> chat_;
};

}  // namespace vexa::server::assistant
