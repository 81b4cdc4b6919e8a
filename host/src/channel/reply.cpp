/*
 * Implements a one-shot answer shared by every copy of a Reply. The atomic exchange on `answered`
 * lets exactly one of resolve, reject and the State destructor reach the sink, whichever runs
 * first.
 */
#include "channel/reply.hpp"

namespace vexa::host::channel {

Reply::Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

Reply::State::~State() {
  // This runs when the last copy goes away. The check on sink covers a Reply built with an empty
  // function.
  if (!answered.exchange(true) && sink) sink(false, "the command ended without an answer");
}

void Reply::resolve(const Json& value) const {
  if (state_->answered.exchange(true)) return;
  // The value is sent as its JSON text, and invalid UTF-8 in it is replaced rather than thrown on.
  state_->sink(true, value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Reply::reject(const std::string& message) const {
  if (state_->answered.exchange(true)) return;
  state_->sink(false, message);
}

bool Reply::answered() const { return state_->answered.load(); }

}  // namespace vexa::host::channel
