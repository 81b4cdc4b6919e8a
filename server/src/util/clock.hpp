#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace vexa::server::util {

// Milliseconds since the epoch. Behind a function so that time-dependent logic can be tested.
using Clock = std::function<std::int64_t()>;
Clock system_clock();

// "2024-05-01T12:00:00.000Z"
std::string iso8601(std::int64_t epoch_ms);

}  // namespace vexa::server::util
