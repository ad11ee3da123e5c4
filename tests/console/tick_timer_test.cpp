// The timer that spaces prompts, against a clock the test drives.

#include "console/tick_timer.h"

#include <vector>

#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

struct WaitCase {
  const char* name;
  uint32_t reset_at;   // the counter when the timer is reset
  uint32_t busy;       // the time taken before the wait
  uint32_t short_by;   // how early the first sleep ends
  uint32_t ends_at;    // the counter value the wait ends on
  std::vector<uint32_t> sleeps;
};

// The clock moves only while the wait sleeps, or the caller works: a
// wait that read it in a loop would never end.
TEST(TickTimer, WaitSleepsUntilMoreThanItsTimeSinceTheReset) {
  const WaitCase cases[] = {
      // 500 ms exactly is not enough: the wait ends on the next tick.
      {"all the time left", 1000, 0, 0, 1501, {501}},
      {"what the work before left", 1000, 120, 0, 1501, {381}},
      {"woken early, the rest", 1000, 0, 200, 1501, {501, 200}},
      // Started 100 ms before the counter wraps, the wait still lasts the
      // full half second and ends 400 ms after the wrap.
      {"across the wrap", 0xFFFFFFFFu - 100, 0, 0, 400, {501}},
      {"ending at the wrap", 0xFFFFFFFFu - 501, 0, 0, 0xFFFFFFFFu, {501}},
      {"the work took longer", 1000, 2000, 0, 3000, {}},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem fake;
    FakeClock& clock =
        fake.console.use_clock(FakeClock::standing_at(c.reset_at));
    clock.wake_early(c.short_by);
    TickTimer timer;
    timer.wait(fake.console, TICK_RESET);
    EXPECT_EQ(timer.start_tick, c.reset_at);
    clock.pass(c.busy);
    timer.wait(fake.console, 500);
    // The wait restarts the timer at the tick it ended on.
    EXPECT_EQ(timer.start_tick, c.ends_at);
    EXPECT_EQ(clock.sleeps(), c.sleeps);
  }
}

TEST(TickTimer, ResetRestartsWithoutWaiting) {
  FakeSystem fake;
  FakeClock& clock = fake.console.use_clock(FakeClock::standing_at(42));
  TickTimer timer;
  EXPECT_TRUE(timer.pending);
  timer.wait(fake.console, TICK_RESET);
  EXPECT_FALSE(timer.pending);
  EXPECT_EQ(timer.start_tick, 42u);
  EXPECT_EQ(clock.now(), 42u);
  EXPECT_TRUE(clock.sleeps().empty());
}

TEST(TickTimer, FirstWaitOfANewTimerStartsItFirst) {
  FakeSystem fake;
  fake.console.use_clock(FakeClock::standing_at(5000));
  TickTimer timer;
  timer.wait(fake.console, 500);
  EXPECT_FALSE(timer.pending);
  EXPECT_EQ(timer.start_tick, 5501u);
}

TEST(TickTimer, WaitEndsAtOnceWhenTheTimeHasPassed) {
  FakeSystem fake;
  FakeClock& clock = fake.console.use_clock(FakeClock::standing_at(0));
  TickTimer timer;
  timer.wait(fake.console, TICK_RESET);  // at 0
  clock.pass(2000);  // the output in between took two seconds
  timer.wait(fake.console, 500);
  EXPECT_EQ(timer.start_tick, 2000u);
  EXPECT_EQ(clock.now(), 2000u);
  EXPECT_TRUE(clock.sleeps().empty());
  // The next wait counts from the end of this one.
  timer.wait(fake.console, 500);
  EXPECT_EQ(timer.start_tick, 2501u);
}

}  // namespace
