#pragma once

#include <cstdint>
#include <vector>

#include "market/catalogue/schedule.hpp"

namespace vexa::server::market {

// A quarterly results report. Reports fall in the four reporting seasons, on a weekday picked by the
// company's key, before the open or after the close.
struct EarningsEvent {
  Day date = 0;
  bool before_open = true;
  int fiscal_year = 0;
  int fiscal_quarter = 0;  // 1-4: the quarter the report covers
};

// Reports with a date in [from, to], oldest first.
std::vector<EarningsEvent> earnings_events(std::uint64_t company_key, Day from, Day to);

// The trading day on which the market reacts to a report: the report day itself when it comes before the
// open, else the next trading day.
Day reaction_day(const EarningsEvent& event, const Schedule& schedule);

// True when `trading_day` is the reaction day of one of the company's reports.
bool is_reaction_day(std::uint64_t company_key, const Schedule& schedule, Day trading_day);

}  // namespace vexa::server::market
