#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>

#include "common/result.hpp"

namespace vexa::host::app {

inline constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;

// Runs `work` once on a new thread with a stack of `stack_size` bytes and waits for it. An exception from
// `work` comes back as the exception pointer; failing to start the thread is an Error.
struct ThreadOutcome {
  std::exception_ptr failure;
};
Result<ThreadOutcome> run_with_stack(std::size_t stack_size, const std::function<void()>& work);

}  // namespace vexa::host::app
