/*
 * Parses the clock setting into a ClockSpec and turns it into the simulated current time. Clock
 * records the real time when constructed. Fixed mode returns its start, accelerated mode scales
 * the real time elapsed since construction, and real mode passes the source through.
 */
#include "market/time/clock.hpp"

#include <charconv>
#include <cmath>

#include "util/checked.hpp"

namespace vexa::server::market {

util::Result<ClockSpec> parse_clock(std::string_view text) {
  ClockSpec spec;
  // An empty setting means the real clock.
  if (text.empty() || text == "real") return spec;
  auto colon = text.find(':');
  std::string_view mode = text.substr(0, colon);
  std::string_view rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  if (mode == "fixed") {
    auto at = util::parse_calendar(rest);
    if (!at) return util::Error{"fixed clock needs an instant such as fixed:2026-12-15T15:00:00Z"};
    spec.mode = ClockSpec::Mode::fixed;
    spec.start = *at * 1000;
    return spec;
  }
  if (mode == "accelerated") {
    // Only the part before '@' is the factor, and from_chars must consume all of it, so "60x"
    // fails, as does any factor above 1e6.
    std::string_view factor_text = rest.substr(0, rest.find('@'));
    double factor = 0;
    auto [ptr, ec] = std::from_chars(factor_text.data(), factor_text.data() + factor_text.size(), factor);
    if (ec != std::errc{} || ptr != factor_text.data() + factor_text.size() || !std::isfinite(factor) || factor <= 0 ||
        factor > 1e6)
      return util::Error{"accelerated clock needs a positive factor such as accelerated:60"};
    spec.mode = ClockSpec::Mode::accelerated;
    spec.factor = factor;
    if (auto at_sign = rest.find('@'); at_sign != std::string_view::npos) {
      auto at = util::parse_calendar(rest.substr(at_sign + 1));
      if (!at) return util::Error{"accelerated clock start must be an instant such as 2026-12-15T13:00:00Z"};
      // Without '@' start stays 0, so the clock starts from the real time at construction.
      spec.start = *at * 1000;
    }
    return spec;
  }
  return util::Error{"unknown clock \"" + std::string(text) + "\" (real, fixed:<instant> or accelerated:<factor>)"};
}

Clock::Clock(ClockSpec spec, Source real_source) : spec_(spec), real_(std::move(real_source)) {
  real_start_ = real_();
  simulated_start_ = spec_.start != 0 ? spec_.start : real_start_;
}

Millis Clock::system_millis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Millis Clock::now_ms() const {
  switch (spec_.mode) {
    case ClockSpec::Mode::fixed:
      return spec_.start;
    case ClockSpec::Mode::accelerated:
      // Example: factor 60 with 1000 real milliseconds since construction advances the simulated
      // time by 60000.
      return simulated_start_ + static_cast<Millis>(std::llround(static_cast<double>(real_() - real_start_) * spec_.factor));
    case ClockSpec::Mode::real:
      break;
  }
  return real_();
}

Seconds Clock::now() const {
  Millis ms = now_ms();
  // Floors negative milliseconds, so -1 becomes second -1.
  return ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
}

}  // namespace vexa::server::market
