#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "channel/capability.hpp"
#include "channel/command.hpp"
#include "channel/reply.hpp"
#include "common/json.hpp"

namespace vexa::host::channel {

// Runs on the main thread; may answer later, from any thread.
using Handler = std::function<void(const Json& args, const Reply& reply)>;

// Routes the page's commands to the plugins' handlers, after the capability check.
class Router {
 public:
  explicit Router(Capability capability);

  void add(std::string_view group, std::string_view command, Handler handler);
  bool has(std::string_view group, std::string_view command) const;

  // Malformed, refused, unknown and failing commands are all answered with a rejection: the page sees a clear
  // error and the host carries on.
  void dispatch(const Invocation& invocation, const Reply& reply) const;

  const Capability& capability() const { return capability_; }

 private:
  Capability capability_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace vexa::host::channel
