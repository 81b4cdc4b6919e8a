#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "common/json.hpp"
#include "common/result.hpp"

namespace vexa::host::channel {

// Events from the host to the pages that listen for them. Emitting is safe from any thread; the sink decides
// on which thread the page gets the event.
class EventHub {
 public:
  using Sink = std::function<void(const std::string& window, const std::string& event, const Json& payload)>;

  void set_sink(Sink sink);

  Status listen(std::string_view window, std::string_view event);
  void unlisten(std::string_view window, std::string_view event);
  bool listening(std::string_view window, std::string_view event) const;

  // To every window that listens for `event`; dropped when nobody does.
  void emit(std::string_view event, const Json& payload);
  void emit_to(std::string_view window, std::string_view event, const Json& payload);

 private:
  mutable std::mutex mutex_;
  Sink sink_;
  std::set<std::pair<std::string, std::string>> listeners_;
};

bool valid_event_name(std::string_view name);

}  // namespace vexa::host::channel
