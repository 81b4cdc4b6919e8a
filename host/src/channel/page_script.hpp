#pragma once

#include <string>
#include <string_view>

#include "common/json.hpp"

namespace vexa::host::channel {

// The name of the command-channel object in the page's global scope.
inline constexpr std::string_view kGlobalName = "__VEXA_HOST__";
// The name of the web view's message handler the object posts to.
inline constexpr std::string_view kMessageHandler = "vexa";

// The script injected into the main window's page before any of its own scripts: defines
// window.__VEXA_HOST__ = { invoke(command, args) -> Promise, listen(event, handler) -> Promise<unlisten> }.
// `key` is this process's secret that the host checks on every message.
std::string channel_script(std::string_view key);

// JavaScript that hands one event to the page's listeners.
std::string event_dispatch_script(std::string_view event, const Json& payload);

}  // namespace vexa::host::channel
