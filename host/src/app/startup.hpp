#pragma once

#include "app/shell.hpp"

namespace vexa::host::app {

// The whole life of the host process on the shell `make_shell` gives: returns the exit status.
int run(int argc, char** argv, const ShellFactory& make_shell);

}  // namespace vexa::host::app
