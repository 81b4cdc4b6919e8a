/*
 * Supplies the production Clock, which reads the system clock afresh on every call, and formats
 * epoch milliseconds as UTC ISO 8601 text with three fraction digits.
 */
#include "util/clock.hpp"

#include <ctime>

namespace vexa::server::util {

Clock system_clock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

std::string iso8601(std::int64_t epoch_ms) {
  std::time_t seconds = static_cast<std::time_t>(epoch_ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
  char out[48];
  // For example, 1714564800123 gives 2024-05-01T12:00:00.123Z.
  std::snprintf(out, sizeof out, "%s.%03dZ", buffer, static_cast<int>(epoch_ms % 1000));
  return out;
}

}  // namespace vexa::server::util
