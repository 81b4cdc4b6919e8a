#pragma once

#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"

namespace vexa::host::channel {

// "plugin:GROUP|COMMAND" split into its parts.
struct CommandName {
  std::string group;
  std::string command;

  // "GROUP|COMMAND", the form the capability lists.
  std::string key() const { return group + "|" + command; }
};

Result<CommandName> parse_command_name(std::string_view text);

// One call from the page: which window sent it, the command text and its arguments (a JSON object).
struct Invocation {
  std::string window;
  std::string command;
  Json args;
};

// The page's message: {"key": ..., "command": "plugin:...", "args": {...}}. The key proves that the message
// comes from the script the host injected into its own page.
struct PageMessage {
  std::string key;
  std::string command;
  Json args;
};
Result<PageMessage> parse_page_message(std::string_view text);

}  // namespace vexa::host::channel
