#pragma once

namespace vexa::host::app {

// The whole life of the host process: returns the exit status.
int run(int argc, char** argv);

}  // namespace vexa::host::app
