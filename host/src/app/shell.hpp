#pragma once

#include <functional>
#include <memory>

#include "app/builder.hpp"
#include "app/context.hpp"
#include "app/host_runtime.hpp"

namespace vexa::host::app {

// The desktop system's side of the application: its event loop, windows, web views and single-instance
// handling. Start-up describes the application and hands it to a shell; the entry point of each system
// chooses the shell, so nothing above it depends on one.
class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the event loop on this (the main) thread until the application quits; the exit status.
  virtual int run(int argc, char** argv) = 0;
};

using ShellFactory =
    std::function<std::unique_ptr<Shell>(const AppContext& context, Builder& builder, LaunchInfo launch)>;

}  // namespace vexa::host::app
