#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vexa::host::channel {

// The native commands a window's page may call, by "GROUP|COMMAND". A command outside it is refused before
// any handler sees it.
class Capability {
 public:
  Capability(std::set<std::string> windows, std::set<std::string> commands);

  bool allows(std::string_view window, std::string_view command_key) const;
  const std::set<std::string>& commands() const { return commands_; }

 private:
  std::set<std::string> windows_;
  std::set<std::string> commands_;
};

// The capability of the main window.
Capability main_window_capability();

}  // namespace vexa::host::channel
