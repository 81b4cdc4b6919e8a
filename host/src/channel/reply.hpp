#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "common/json.hpp"

namespace vexa::host::channel {

// The answer to one command: resolves the page's promise with a value or rejects it with a text, once.
// Copies share the answer; if the last copy goes away unanswered, the promise is rejected, so a page never
// waits forever on a handler that lost its reply. Safe to answer from any thread: the sink decides where
// the answer is delivered.
class Reply {
 public:
  // ok=true: `text` is the JSON of the value; ok=false: `text` is the failure message.
  using Sink = std::function<void(bool ok, std::string text)>;

  explicit Reply(Sink sink);

  void resolve(const Json& value) const;
  void reject(const std::string& message) const;
  bool answered() const;

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    ~State();
    Sink sink;
    std::atomic<bool> answered{false};
  };
  std::shared_ptr<State> state_;
};

}  // namespace vexa::host::channel
