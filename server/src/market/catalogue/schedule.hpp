#pragma once

#include <optional>
#include <vector>

#include "market/catalogue/catalogue.hpp"

namespace vexa::server::market {

struct Interval {
  Seconds start = 0;
  Seconds end = 0;
};

// The sessions of one trading day of an exchange, in UTC.
struct DaySchedule {
  Day date = 0;  // the exchange's local date of the session
  Seconds open = 0;
  Seconds close = 0;
  std::vector<Interval> regular;  // open..close without the midday breaks
  Seconds pre_open = 0;           // equal to `open` without extended hours
  Seconds post_close = 0;         // equal to `close` without extended hours
  bool early_close = false;

  Seconds first_activity() const { return pre_open; }
};

enum class Phase { pre, open, after, closed };

// Where an exchange stands at an instant.
struct PhaseInfo {
  Phase phase = Phase::closed;
  Day local_date = 0;
  const Holiday* holiday = nullptr;  // the local date is a weekday holiday
  std::optional<Seconds> next_open;  // regular open of the next session not yet opened
  std::optional<Seconds> closes_at;  // regular close while open
};

// Trading calendar arithmetic for one exchange.
class Schedule {
 public:
  explicit Schedule(const Exchange& exchange) : x_(&exchange) {}

  const Exchange& exchange() const { return *x_; }
  bool extended_hours() const { return x_->pre_open.has_value() || x_->post_close.has_value(); }
  // True when sessions of consecutive days touch (crypto, forex): prices never gap at the open.
  bool continuous() const;

  bool is_trading_day(Day local_date) const { return x_->trades_on(local_date); }
  DaySchedule day(Day local_date) const;
  Day previous_trading_day(Day local_date) const;
  Day next_trading_day(Day local_date) const;
  Day on_or_before(Day local_date) const;
  // The latest trading day whose first activity (pre-market, or the open) has begun by `t`.
  Day current_day(Seconds t) const;
  PhaseInfo phase(Seconds t) const;

 private:
  const Exchange* x_;
};

}  // namespace vexa::server::market
