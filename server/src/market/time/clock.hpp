#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "market/time/civil_time.hpp"
#include "util/result.hpp"

namespace vexa::server::market {

// Which time the simulated market lives in. "real" follows the system clock; "fixed" stands still (tests);
// "accelerated" runs `factor` times faster than the system clock from `start` (or from the real time at
// which the clock was made).
struct ClockSpec {
  enum class Mode { real, fixed, accelerated };
  Mode mode = Mode::real;
  Millis start = 0;  // fixed: the instant; accelerated: the simulated instant at start (0 = the real time then)
  double factor = 1;
};

// Reads the value of `--clock` / `VEXA_CLOCK`: "real", "fixed:2026-12-15T15:00:00Z",
// "accelerated:60" or "accelerated:60@2026-12-15T13:00:00Z".
util::Result<ClockSpec> parse_clock(std::string_view text);

class Clock {
 public:
  using Source = std::function<Millis()>;  // the real time, replaceable in tests

  explicit Clock(ClockSpec spec = {}, Source real_source = system_millis);
  Millis now_ms() const;
  Seconds now() const;
  const ClockSpec& spec() const { return spec_; }

  static Millis system_millis();

 private:
  ClockSpec spec_;
  Source real_;
  Millis real_start_;
  Millis simulated_start_;
};

}  // namespace vexa::server::market
