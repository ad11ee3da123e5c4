// The timer that spaces prompts, against a tick counter the test drives.

#include "console/tick_timer.h"

#include "gtest/gtest.h"
#include "support/fake_platform.h"

namespace {

struct WaitCase {
  const char* name;
  uint32_t reset_at;  // the counter when the timer is reset
  uint32_t step;      // what each read of the counter adds
  uint32_t ends_at;   // the counter value the wait ends on
};

TEST(TickTimer, WaitLastsMoreThanItsTimeSinceTheReset) {
  const WaitCase cases[] = {
      {"step 1", 1000, 1, 1501},
      // 500 ms exactly is not enough: the wait ends on the next read.
      {"step 100", 0, 100, 600},
      {"step 7", 0, 7, 504},
      // Started 100 ms before the counter wraps, the wait still lasts the
      // full half second and ends 400 ms after the wrap.
      {"across the wrap", 0xFFFFFFFFu - 100, 1, 400},
      {"ending at the wrap", 0xFFFFFFFFu - 501, 1, 0xFFFFFFFFu},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    fake.fake_ticks = 1;
    fake.ticks = c.reset_at;
    fake.tick_step = c.step;
    TickTimer timer;
    timer.wait(TICK_RESET);
    EXPECT_EQ(timer.start_tick, c.reset_at);
    timer.wait(500);
    // The wait restarts the timer at the tick it ended on, and reads the
    // counter no further.
    EXPECT_EQ(timer.start_tick, c.ends_at);
    EXPECT_EQ(fake.ticks, c.ends_at + c.step);
  }
}

TEST(TickTimer, ResetRestartsWithoutWaiting) {
  FakePlatform fake;
  fake.fake_ticks = 1;
  fake.ticks = 42;
  TickTimer timer;
  EXPECT_EQ(timer.pending, 1);
  timer.wait(TICK_RESET);
  EXPECT_EQ(timer.pending, 0);
  EXPECT_EQ(timer.start_tick, 42u);
  EXPECT_EQ(fake.ticks, 43u);  // one read of the counter
}

TEST(TickTimer, FirstWaitOfANewTimerStartsItFirst) {
  FakePlatform fake;
  fake.fake_ticks = 1;
  fake.ticks = 5000;
  TickTimer timer;
  timer.wait(500);
  EXPECT_EQ(timer.pending, 0);
  EXPECT_EQ(timer.start_tick, 5501u);
}

TEST(TickTimer, WaitEndsAtOnceWhenTheTimeHasPassed) {
  FakePlatform fake;
  fake.fake_ticks = 1;
  TickTimer timer;
  timer.wait(TICK_RESET);  // at 0
  fake.ticks = 2000;       // the output in between took two seconds
  timer.wait(500);
  EXPECT_EQ(timer.start_tick, 2000u);
  EXPECT_EQ(fake.ticks, 2001u);
  // The next wait counts from the end of this one.
  timer.wait(500);
  EXPECT_EQ(timer.start_tick, 2501u);
}

}  // namespace
