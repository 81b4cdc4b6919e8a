/*
 * Holds the capability and a map of handlers keyed "GROUP|COMMAND". dispatch checks, in order,
 * that the command text parses, that the window's capability allows the key, that a handler is
 * registered and that the args are an object. Each failed check rejects the reply and stops, and
 * only when all pass is the handler called.
 */
#include "channel/router.hpp"

#include <exception>

namespace vexa::host::channel {

Router::Router(Capability capability) : capability_(std::move(capability)) {}

void Router::add(std::string_view group, std::string_view command, Handler handler) {
  // Adding the same pair again replaces the earlier handler.
  handlers_[std::string(group) + "|" + std::string(command)] = std::move(handler);
}

bool Router::has(std::string_view group, std::string_view command) const {
  return handlers_.contains(std::string(group) + "|" + std::string(command));
}

void Router::dispatch(const Invocation& invocation, const Reply& reply) const {
  const auto name = parse_command_name(invocation.command);
  if (!name) {
    reply.reject(name.error().message);
    return;
  }
  const std::string key = name->key();
  // The capability is checked before the handler lookup, so a refused command gets the "not
  // allowed" text even when no handler exists.
  if (!capability_.allows(invocation.window, key)) {
    reply.reject(invocation.command + " not allowed: the capability of window \"" + invocation.window +
                 "\" does not grant it");
    return;
  }
  const auto handler = handlers_.find(key);
  if (handler == handlers_.end()) {
    reply.reject(invocation.command + " is not available in this host");
    return;
  }
  if (!invocation.args.is_object()) {
    reply.reject(invocation.command + ": the arguments must be an object");
    return;
  }
  // If a handler throws a std::exception, its reply is rejected with the exception's text. If the
  // handler had already answered, Reply ignores this second answer.
  try {
    handler->second(invocation.args, reply);
  } catch (const std::exception& error) {
    reply.reject(invocation.command + " failed: " + error.what());
  }
}

}  // namespace vexa::host::channel
