#pragma once

#include <string>

#include "market/time/civil_time.hpp"

namespace vexa::server::market {

// The few daylight-saving rules the exchanges of the catalogue need; spelled out here because the
// standard library of the build has no time zone database.
enum class DstRule { none, us, eu, au };

struct TimeZone {
  std::string name;        // IANA name
  int standard_offset = 0;  // minutes east of UTC
  DstRule dst = DstRule::none;

  // Minutes east of UTC at this instant.
  int offset_at(Seconds utc) const;
  bool daylight_at(Seconds utc) const;
  Day local_day(Seconds utc) const { return day_of(utc + offset_at(utc) * 60); }
  // Minutes after local midnight.
  int local_minute(Seconds utc) const;
  // The UTC instant of a local wall-clock time. `minutes` may exceed a day (24:00 is the next midnight).
  Seconds to_utc(Day local_date, int minutes) const;
};

}  // namespace vexa::server::market
