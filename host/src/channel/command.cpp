/*
 * Turns raw page text into checked command parts. parse_page_message reads the page's JSON message
 * into a key, a command text and an args object. parse_command_name then splits a command text of
 * the form "plugin:GROUP|COMMAND" into a group and a command. Each part may hold only lowercase
 * letters, digits, '_' and '-'. Both functions return an Error text instead of throwing.
 */
#include "channel/command.hpp"

#include <algorithm>
#include <cctype>

namespace vexa::host::channel {

namespace {

// A part must be 1 to 64 characters long. The cast to unsigned char keeps the ctype calls defined
// for bytes above 127.
bool valid_part(std::string_view part) {
  return !part.empty() && part.size() <= 64 && std::all_of(part.begin(), part.end(), [](unsigned char c) {
    return std::islower(c) || std::isdigit(c) || c == '_' || c == '-';
  });
}

}  // namespace

Result<CommandName> parse_command_name(std::string_view text) {
  constexpr std::string_view kPrefix = "plugin:";
  const auto bar = text.find('|');
  // The prefix holds no '|', so a bar that is found always lies after it. For example,
  // "plugin:fs|read" gives group "fs" and command "read". "plugin:|read" gives an empty group,
  // which valid_part refuses. A second bar stays in the command part and fails there too.
  if (!text.starts_with(kPrefix) || bar == std::string_view::npos) {
    // Only the first 100 characters of the text are echoed, so a huge command cannot bloat the
    // error.
    return Error{"malformed command \"" + std::string(text.substr(0, 100)) +
                 "\": expected plugin:GROUP|COMMAND"};
  }
  CommandName name{std::string(text.substr(kPrefix.size(), bar - kPrefix.size())),
                   std::string(text.substr(bar + 1))};
  if (!valid_part(name.group) || !valid_part(name.command)) {
    return Error{"malformed command \"" + std::string(text.substr(0, 100)) +
                 "\": expected plugin:GROUP|COMMAND"};
  }
  return name;
}

Result<PageMessage> parse_page_message(std::string_view text) {
  // Parsing with exceptions turned off yields a discarded value on bad JSON instead of throwing.
  const Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return Error{"malformed message: not a JSON object"};
  const auto key = message.find("key");
  const auto command = message.find("command");
  if (key == message.end() || !key->is_string() || command == message.end() || !command->is_string()) {
    return Error{"malformed message: key and command must be texts"};
  }
  Json args = Json::object();
  // A missing or null "args" becomes an empty object and any other non-object is refused, so a
  // valid message always carries an object.
  if (const auto found = message.find("args"); found != message.end() && !found->is_null()) {
    if (!found->is_object()) return Error{"malformed message: the arguments must be an object"};
    args = *found;
  }
  return PageMessage{key->get<std::string>(), command->get<std::string>(), std::move(args)};
}

}  // namespace vexa::host::channel
