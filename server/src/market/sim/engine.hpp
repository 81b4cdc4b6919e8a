#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "market/catalogue/catalogue.hpp"
#include "market/sim/model.hpp"
#include "market/catalogue/schedule.hpp"

namespace vexa::server::market {

struct Bar {
  Seconds time = 0;  // start of the bar; daily bars: midnight UTC of the trading date
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double volume = 0;
};

// One minute of trading. `regular` is false for pre- and after-hours minutes.
struct MinuteBar {
  Seconds start = 0;
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double volume = 0;
  bool regular = true;
};

// The state of a series at an instant, as a quote shows it.
struct Snapshot {
  Day day = 0;                // trading day the figures belong to
  double price = 0;           // last trade, pre- and after-hours included
  double previous_close = 0;  // regular close of the trading day before `day`
  double open = 0;            // regular session of `day` so far; pre-market figures before the open
  double high = 0;
  double low = 0;
  double volume = 0;           // regular-session volume of `day` so far
  double extended_volume = 0;  // pre-market and after-hours volume of `day` so far
  bool regular_started = false;
  bool extended = false;  // `price` comes from the pre- or after-hours session
  Seconds updated = 0;    // when the price last changed (start of the current minute)
  Phase phase = Phase::closed;
};

// The simulated market's prices: every value is a pure function of the series and the instant. Long
// histories are kept per series once computed (day anchors and daily bars); minute paths are recomputed,
// which costs microseconds per day.
class Engine {
 public:
  explicit Engine(const Catalogue& catalogue);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const MarketModel& model() const { return model_; }
  const Schedule& schedule(std::size_t series) const;

  double price_at(std::size_t series, Seconds t);
  Snapshot snapshot(std::size_t series, Seconds now);
  // Minutes that started in [from, to) and no later than `now` (the running minute is flat at its open).
  std::vector<MinuteBar> minutes(std::size_t series, Seconds from, Seconds to, Seconds now);
  // Bars of `step` seconds (a multiple of 60) aligned to UTC, from the minutes above; extended-hours minutes
  // are included when `extended` is true.
  std::vector<Bar> bars(std::size_t series, Seconds from, Seconds to, Seconds now, int step,
                        bool extended = true);
  // Regular-session daily bars of the trading days in [from, to] that have opened by `now`.
  std::vector<Bar> daily(std::size_t series, Day from, Day to, Seconds now);
  // Close of a completed trading day (on or before `day`).
  double close_of(std::size_t series, Day day);
  // Opens, closes and volumes of the completed trading days in [from, to]: cheaper than `daily`, which also
  // works out each day's range.
  struct DayAnchor {
    Day day;
    double open;
    double close;
    double volume;
  };
  std::vector<DayAnchor> anchors(std::size_t series, Day from, Day to, Seconds now);
  // The daily volume a series usually trades.
  double average_volume(std::size_t series) const { return model_.series[series].avg_volume; }
  // A daily shock of a factor (for derived figures that follow the same market moves).
  double factor_shock(std::size_t factor, Day day) const;
  std::optional<std::size_t> factor_index(std::string_view name) const;

 private:
  struct DayRecord;
  struct Cache;
  struct DayPath;
  struct RawMinute;
  class Cursor;

  // Day records of a base series, computed up to at least `day`. Returns the index of the last trading day
  // on or before `day`. Called with the cache locked.
  std::size_t ensure_base(std::size_t series, Cache& cache, Day day);
  DayPath make_path(std::size_t series, Day day, bool with_extended);
  double value_at(std::size_t series, Seconds t);
  double to_price(std::size_t series, double value) const;
  void stream(std::size_t series, Seconds from, Seconds to, Seconds now, bool extended,
              std::vector<RawMinute>& out);
  void stream_base(std::size_t series, Seconds from, Seconds to, Seconds now, bool extended,
                   std::vector<RawMinute>& out);
  void stream_derived(std::size_t series, Seconds from, Seconds to, Seconds now, bool extended,
                      std::vector<RawMinute>& out);
  // Fills the open, close, high, low and volume of a completed day. Called without locks.
  DayRecord compute_day(std::size_t series, Day day);
  DayRecord record(std::size_t series, Day day);
  double volume_multiplier(std::size_t series, Day day) const;
  double vol_level(const Factor& f, Day day) const;

  MarketModel model_;
  std::vector<Schedule> schedules_;
  std::vector<std::vector<double>> factor_table_;  // per factor, shock by day since origin
  std::vector<std::unique_ptr<Cache>> caches_;
};

}  // namespace vexa::server::market
