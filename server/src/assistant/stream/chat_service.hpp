#pragma once

#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <memory>
#include <string>

#include "api/access.hpp"
#include "assistant/answerer/answer.hpp"
#include "assistant/context.hpp"
#include "assistant/store/conversation_store.hpp"
#include "assistant/stream/chat_request.hpp"
#include "assistant/stream/exchange.hpp"
#include "assistant/stream/faults.hpp"
#include "assistant/tools/registry.hpp"
#include "util/clock.hpp"

namespace vexa::server::assistant {

// The stores around a conversation that belong to other parts of the assistant; each may be absent.
struct ContextStores {
  AttachmentReader* attachments = nullptr;
  MemoryFacts* memory = nullptr;
  ActivityRecorder* activity = nullptr;
  AccountReader* account = nullptr;
};

struct ChatSettings {
  std::string public_url;
  std::chrono::milliseconds quiet{20'000};
  // Answers produced at once; more wait their turn.
  unsigned producers = 4;
};

// The answer streams: checks a request, runs one exchange per idempotency key and user (a repeat of a
// finished one replays the stored answer, a repeat of a running one joins it), produces the answer on a
// pool of its own and stores the question and answer together once the answer is complete.
class ChatService {
 public:
  ChatService(ConversationStore& store, Answerer& answerer, util::Clock clock, ContextStores context,
              ChatSettings settings);
  ~ChatService();
  ChatService(const ChatService&) = delete;
  ChatService& operator=(const ChatService&) = delete;

  http::Response chat(http::Request& request, const api::Caller& caller);
  http::Response research(http::Request& request, const api::Caller& caller);
  ChatFaults& faults() { return faults_; }

 private:
  http::Response start(const http::Request& request, const std::string& user_id, ChatRequest chat);
  void produce(const std::shared_ptr<Exchange>& exchange, const std::string& user_id, ChatRequest chat,
               const std::optional<std::string>& key, ChatFault fault);

  ConversationStore& store_;
  Answerer& answerer_;
  util::Clock clock_;
  ContextStores context_;
  ChatSettings settings_;
  ChatFaults faults_;
  ExchangeRegistry running_;
  // Last: its threads are joined before the rest goes.
  boost::asio::thread_pool pool_;
};

}  // namespace vexa::server::assistant
