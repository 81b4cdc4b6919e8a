/*
 * Tracks which windows listen for which events and forwards emitted events to one sink function.
 * listen checks the name and adds the (window, event) pair; unlisten removes it. emit and emit_to
 * look up the pairs under the mutex. Nothing is delivered until set_sink has supplied a sink;
 * events emitted before that are dropped.
 */
#include "channel/events.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vexa::host::channel {

// Names of 1 to 128 characters made of letters, digits and "-_:/." pass, for example
// "market:tick/v2".
bool valid_event_name(std::string_view name) {
  return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == ':' || c == '/' || c == '.';
  });
}

void EventHub::set_sink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

Status EventHub::listen(std::string_view window, std::string_view event) {
  if (!valid_event_name(event))
    return Error{"invalid event name \"" + std::string(event.substr(0, 128)) + "\""};
  std::lock_guard lock(mutex_);
  // Listening twice for the same pair changes nothing, so a single unlisten removes it however
  // many times listen was called.
  listeners_.emplace(window, event);
  return success();
}

void EventHub::unlisten(std::string_view window, std::string_view event) {
  std::lock_guard lock(mutex_);
  listeners_.erase({std::string(window), std::string(event)});
}

bool EventHub::listening(std::string_view window, std::string_view event) const {
  std::lock_guard lock(mutex_);
  return listeners_.contains({std::string(window), std::string(event)});
}

void EventHub::emit(std::string_view event, const Json& payload) {
  std::vector<std::string> windows;
  Sink sink;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [window, name] : listeners_) {
      // This is a full scan, because the set is ordered by window first, not by event.
      if (name == event) windows.push_back(window);
    }
    sink = sink_;
  }
  if (!sink) return;
  for (const auto& window : windows) sink(window, std::string(event), payload);
}

void EventHub::emit_to(std::string_view window, std::string_view event, const Json& payload) {
  Sink sink;
  {
    std::lock_guard lock(mutex_);
    if (!listeners_.contains({std::string(window), std::string(event)})) return;
    sink = sink_;
  }
  if (sink) sink(std::string(window), std::string(event), payload);
}

}  // namespace vexa::host::channel
