/*
 * Checks that clock specifications parse into a mode, a start and a speed, and that malformed ones
 * are refused with a message. It also checks that each mode reads an injected real-time source as
 * expected. Starts are kept in milliseconds, hence the * 1000 on parsed calendar seconds.
 */
#include <gtest/gtest.h>

#include "market/time/clock.hpp"
#include "util/checked.hpp"

namespace vexa::server::market {
namespace {

TEST(ClockSpec, ParsesEveryMode) {
  auto real = parse_clock("real");
  ASSERT_TRUE(real);
  EXPECT_EQ(real->mode, ClockSpec::Mode::real);
  // An empty spec means real time.
  EXPECT_EQ(parse_clock("")->mode, ClockSpec::Mode::real);

  auto fixed = parse_clock("fixed:2026-12-15T15:00:00Z");
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->mode, ClockSpec::Mode::fixed);
  EXPECT_EQ(fixed->start, *util::parse_calendar("2026-12-15T15:00:00Z") * 1000);

  auto fast = parse_clock("accelerated:60");
  ASSERT_TRUE(fast);
  EXPECT_EQ(fast->mode, ClockSpec::Mode::accelerated);
  EXPECT_DOUBLE_EQ(fast->factor, 60);
  // Without an @ part, the start stays at 0.
  EXPECT_EQ(fast->start, 0);

  auto from = parse_clock("accelerated:0.5@2026-12-15T13:00:00Z");
  ASSERT_TRUE(from);
  EXPECT_DOUBLE_EQ(from->factor, 0.5);
  EXPECT_EQ(from->start, *util::parse_calendar("2026-12-15T13:00:00Z") * 1000);
}

TEST(ClockSpec, RefusesMalformedValues) {
  for (const char* bad : {"fixed", "fixed:tomorrow", "accelerated", "accelerated:-2", "accelerated:0",
                          "accelerated:fast", "accelerated:2@noon", "slow:2", "REAL"}) {
    auto spec = parse_clock(bad);
    EXPECT_FALSE(spec) << bad;
    if (!spec) {
      EXPECT_FALSE(spec.error().message.empty());
    }
  }
}

TEST(Clock, ModesFollowTheRealSource) {
  Millis real = 1'000'000;
  // The lambda captures real by reference, so raising real below advances every clock's source.
  auto source = [&real] { return real; };
  Clock fixed(*parse_clock("fixed:2026-12-15T15:00:00Z"), source);
  Clock fast(*parse_clock("accelerated:60@2026-12-15T13:00:00Z"), source);
  Clock plain(ClockSpec{}, source);
  real += 10'000;  // ten real seconds later
  EXPECT_EQ(fixed.now(), *util::parse_calendar("2026-12-15T15:00:00Z"));
  // At 60 times speed, ten real seconds are 600 clock seconds, which is ten minutes past the given
  // start.
  EXPECT_EQ(fast.now(), *util::parse_calendar("2026-12-15T13:10:00Z"));
  // Real mode reports the source's milliseconds unchanged.
  EXPECT_EQ(plain.now_ms(), 1'010'000);
}

}  // namespace
}  // namespace vexa::server::market
