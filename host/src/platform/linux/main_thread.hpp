#pragma once

#include <functional>

namespace vexa::host::platform {

// Runs `task` on the main loop's thread (the GTK thread), from any thread.
void post_to_main(std::function<void()> task);

}  // namespace vexa::host::platform
