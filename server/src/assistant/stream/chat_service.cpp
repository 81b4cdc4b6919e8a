/*
 * Serves the chat and research streams. After a request is checked, it does one of three things
 * under the registry lock: joins the running exchange for its user and idempotency key, replays an
 * answer stored under that key, or starts a new exchange whose answer is produced on the service's
 * own thread pool. Every response follows its exchange through a stream, so several requests with
 * one key read the same events. When the listener stays to the end, produce stores the question
 * and answer in one save and then sends a suggestions event and a done event.
 */
#include "assistant/stream/chat_service.hpp"

#include <boost/asio/post.hpp>

#include "assistant/store/message_json.hpp"
#include "assistant/stream/answer_recorder.hpp"
#include "assistant/stream/wire.hpp"
#include "http/json.hpp"
#include "http/stream.hpp"
#include "log/log.hpp"
#include "storage/sqlite.hpp"

namespace vexa::server::assistant {
namespace {

constexpr std::size_t max_key = 200;
constexpr std::size_t max_title = 80;

constexpr text::Text answer_failed{"The answer could not be completed. Try again.",
                                   "No se pudo completar la respuesta. Inténtalo de nuevo."};
constexpr text::Text not_saved{"The answer could not be saved. Try again.",
                               "No se pudo guardar la respuesta. Inténtalo de nuevo."};

// Only spaces are trimmed from both ends, not other whitespace. An empty key, or one over 200
// bytes, counts as no key, and the request then runs without joining or replaying.
std::optional<std::string> idempotency_key(const http::Request& request) {
  auto header = request.headers.get("Idempotency-Key");
  if (!header) return std::nullopt;
  std::string key(*header);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  while (!key.empty() && key.front() == ' ') key.erase(key.begin());
  if (key.empty() || key.size() > max_key) return std::nullopt;
  return key;
}

// The conversation's title: the start of its first question, cut at a character boundary.
std::string title_of(const std::string& query) {
  // Only the first line counts. Example: a 100-byte first line is cut at byte 80, moving earlier
  // while that byte is a UTF-8 continuation byte so that no character is split, and then an
  // ellipsis is appended.
  std::string first_line = query.substr(0, query.find('\n'));
  if (first_line.size() <= max_title) return first_line;
  std::size_t cut = max_title;
  while (cut > 0 && (static_cast<unsigned char>(first_line[cut]) & 0xC0) == 0x80) --cut;
  return first_line.substr(0, cut) + "…";
}

// A finished exchange sent again from storage, in the order it first went out.
std::shared_ptr<Exchange> replay(const StoredMessage& answer) {
  // The exchange is finished before it is returned, so a follower reads every event and then the
  // end.
  auto exchange = std::make_shared<Exchange>();
  exchange->join();
  Json steps = stored_json(answer.tool_steps, Json::array());
  for (const auto& step : steps) exchange->emit(Json{{"toolStep", step}});
  // Stored parts that are empty send no event, except suggestions, which always go out, even as an
  // empty list.
  if (Json metadata = stored_json(answer.metadata); metadata.is_object())
    exchange->emit(Json{{"structuredMetadata", metadata}});
  if (Json chart = stored_json(answer.chart_data); !chart.is_null()) exchange->emit(Json{{"chartData", chart}});
  if (Json sources = stored_json(answer.sources); sources.is_array() && !sources.empty())
    exchange->emit(Json{{"type", "sources"}, {"items", sources}});
  for (auto& piece : wire::pieces(answer.content)) exchange->emit(Json{{"content", piece}});
  Json suggestions = stored_json(answer.suggestions, Json::array());
  exchange->emit(Json{{"type", "suggestions"}, {"items", suggestions}});
  // Has the same shape as a live answer's done event, carrying the stored answer's id.
  exchange->emit(Json{{"done", true}, {"suggestions", suggestions}, {"messageId", answer.id}});
  exchange->finish();
  return exchange;
}

}  // namespace

ChatService::ChatService(ConversationStore& store, Answerer& answerer, util::Clock clock, ContextStores context,
                         ChatSettings settings)
    : store_(store),
      answerer_(answerer),
      clock_(std::move(clock)),
      context_(context),
      settings_(std::move(settings)),
      pool_(std::max(1u, settings_.producers)) {}

// Waits for every posted produce call, so none keeps running against a destroyed service.
ChatService::~ChatService() { pool_.join(); }

http::Response ChatService::chat(http::Request& request, const api::Caller& caller) {
  auto parsed = read_chat_request(request);
  if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(refusal->response);
  return start(request, caller.user_id(), std::move(std::get<ChatRequest>(parsed)));
}

http::Response ChatService::research(http::Request& request, const api::Caller& caller) {
  auto parsed = read_research_request(request);
  if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(refusal->response);
  return start(request, caller.user_id(), std::move(std::get<ChatRequest>(parsed)));
}

http::Response ChatService::start(const http::Request& request, const std::string& user_id, ChatRequest chat) {
  // The fault taken here can refuse the request now, or later shape the stream and the answer.
  ChatFault fault = faults_.take();
  if (fault.unavailable) return http::error_response(request, 503, "unavailable", http::errors::unavailable);
  // A conversation that is unknown, or belongs to another user, is refused before any exchange
  // starts.
  if (chat.conversation_id && !store_.exists(user_id, *chat.conversation_id))
    return http::error_response(request, 404, "not_found", http::errors::not_found);

  auto key = idempotency_key(request);
  std::shared_ptr<Exchange> exchange;
  bool fresh = false;
  {
    // One decision at a time per server: join, replay or start. Two repeats racing cannot both start.
    auto decide = running_.lock();
    if (key) exchange = running_.join(user_id, *key);
    if (!exchange && key) {
      // Checked after the registry: produce removes its entry only after saving, so a repeat finds
      // either the running exchange or the stored answer.
      if (auto stored = store_.find_answer(user_id, *key)) exchange = replay(stored->message);
    }
    if (!exchange) {
      exchange = std::make_shared<Exchange>();
      exchange->join();
      // Without a key the exchange is never registered, so no repeat can find it.
      if (key) running_.add(user_id, *key, exchange);
      fresh = true;
    }
  }
  if (fresh) {
    // Only a fresh exchange gets a producer; joined and replayed exchanges are only followed. The
    // destructor's pool join keeps `this` valid for the task.
    boost::asio::post(pool_, [this, exchange, user_id, chat = std::move(chat), key, fault]() mutable {
      produce(exchange, user_id, std::move(chat), key, std::move(fault));
    });
  }
  // Each response follows the shared exchange with its own writer, using the quiet time plus the
  // fault's stall and text-drop settings.
  Exchange::Follow follow{settings_.quiet, fault.stall, fault.drop_after_text};
  return http::stream_response(
      [exchange, follow](http::EventWriter& writer) { return exchange->follow(writer, follow); });
}

void ChatService::produce(const std::shared_ptr<Exchange>& exchange, const std::string& user_id,
                          ChatRequest chat, const std::optional<std::string>& key, ChatFault fault) {
  // Runs on every exit from produce, including early returns and exceptions. The user_id and key
  // it refers to are produce's parameters, which outlive it.
  struct Unregister {
    ExchangeRegistry& registry;
    const std::string& user_id;
    const std::optional<std::string>& key;
    Exchange* exchange;
    // Nothing may leave a destructor, and both steps fail only when memory runs out, so each is best effort:
    // a listener that misses the wake-up sees the end at its next quiet-time check, and an exchange left
    // registered has finished, so a repeat that joins it replays the whole answer.
    ~Unregister() {
      try {
        exchange->finish();
      } catch (...) {
      }
      try {
        if (key) registry.remove(user_id, *key, exchange);
      } catch (...) {
      }
    }
  } unregister{running_, user_id, key, exchange.get()};
  // If the listener is already gone before the answer starts, no work is done, and the guard still
  // finishes the exchange and unregisters it.
  if (exchange->cancelled()) return;

  Question& question = chat.question;
  question.user_id = user_id;
  question.base_url = settings_.public_url;
  // If reading attachments or memory throws, the answer goes ahead without whatever was not read.
  try {
    if (context_.attachments)
      for (const auto& id : chat.attachment_ids)
        if (auto a = context_.attachments->ready_attachment(user_id, id)) question.attachments.push_back(std::move(*a));
    if (context_.memory) question.memory = context_.memory->facts_for(user_id);
  } catch (const std::exception& e) {
    log::write(std::string("assistant context not read: ") + e.what());
  }

  AnswerRecorder recorder(*exchange, fault.pace);
  std::optional<std::string> failure;
  // An injected error replaces the call to the answerer.
  if (fault.error) {
    failure = *fault.error;
  } else {
    try {
      // The answerer reports a failure as text, and it may already have sent part of the answer.
      failure = answerer_.answer(question, recorder);
    } catch (const std::exception& e) {
      log::write(std::string("answer failed: ") + e.what());
      failure = std::string(answer_failed.in(question.lang));
    }
  }
  // The client left before the end: nothing of this exchange is kept.
  if (!recorder.wanted()) {
    log::write("answer stopped: the client left");
    return;
  }
  // The failure is appended to the content and sent. If that send fails, the exchange ends
  // unsaved.
  if (failure && !recorder.error(*failure)) return;

  ExchangeRecord record;
  record.conversation_id = chat.conversation_id;
  // Only research requests are stored as deep research; every other mode is stored as chat.
  record.mode = question.mode == "deep_research" ? mode_deep_research : mode_chat;
  // The title comes from the parsed query, while the stored question is the raw text. The store
  // fills in ids, roles and times.
  record.title = title_of(question.query);
  record.question.content = question.raw;
  record.answer = recorder.stored();
  record.idempotency_key = key;
  std::optional<SavedExchange> saved;
  try {
    // Only storage errors are caught here. save_exchange returns nothing when the conversation is
    // gone or is not the user's.
    saved = store_.save_exchange(user_id, std::move(record), clock_());
  } catch (const storage::StorageError& e) {
    log::write(std::string("answer not stored: ") + e.what());
  }
  if (!saved) {
    // Deleted meanwhile, or the disk refused: the reader learns the answer is not kept.
    recorder.error(std::string(not_saved.in(question.lang)));
  }
  // Suggestions go out twice, as their own event and inside done, in the same order that replay
  // uses. done carries messageId only when the answer was saved.
  Json suggestions = recorder.follow_ups();
  exchange->emit(Json{{"type", "suggestions"}, {"items", suggestions}});
  Json done = {{"done", true}, {"suggestions", suggestions}};
  if (saved) done["messageId"] = saved->answer_id;
  exchange->emit(done);
}

}  // namespace vexa::server::assistant
