// The timer that spaces prompts, seen from outside: when each wait ends
// on a clock the test drives, and how long it sleeps on the way.

#include "console/tick_timer.h"

#include <vector>

#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

typedef std::vector<uint32_t> Sleeps;

struct WaitCase {
  const char* name;
  uint32_t reset_at;  // the clock when the timer is reset
  uint32_t busy;      // the time taken before the wait
  uint32_t short_by;  // how early the first sleep ends
  uint32_t ends_at;   // the clock when the wait ends
  Sleeps sleeps;
};

// The clock moves only while the wait sleeps, or the caller works: a
// wait that read it in a loop would never end.
TEST(TickTimer, WaitSleepsUntilMoreThanItsTimeSinceTheReset) {
  const WaitCase cases[] = {
      {"all the time left", 1000, 0, 0, 1501, {501}},
      // 500 ms exactly is not enough: the wait ends on the next tick.
      {"exactly its time gone before", 1000, 500, 0, 1501, {1}},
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
    TickTimer timer;
    timer.wait(fake.console, TICK_RESET);
    clock.pass(c.busy);
    clock.wake_early(c.short_by);
    timer.wait(fake.console, 500);
    EXPECT_EQ(clock.now(), c.ends_at);
    EXPECT_EQ(clock.sleeps(), c.sleeps);
    // The next wait counts from the end of this one: straight after it,
    // it takes the full time.
    timer.wait(fake.console, 500);
    EXPECT_EQ(clock.now(), static_cast<uint32_t>(c.ends_at + 501));
  }
}

TEST(TickTimer, ResetRestartsWithoutWaiting) {
  FakeSystem fake;
  FakeClock& clock = fake.console.use_clock(FakeClock::standing_at(1000));
  TickTimer timer;
  timer.wait(fake.console, TICK_RESET);
  clock.pass(400);
  timer.wait(fake.console, TICK_RESET);
  EXPECT_EQ(clock.now(), 1400u);
  EXPECT_EQ(clock.sleeps(), Sleeps{});
  // The wait counts from the second reset, not the first.
  timer.wait(fake.console, 500);
  EXPECT_EQ(clock.now(), 1901u);
  EXPECT_EQ(clock.sleeps(), Sleeps{501});
}

TEST(TickTimer, FirstWaitOfANewTimerTakesTheFullTime) {
  // The clock is long past 500 ms, but a timer never started counts from
  // its first wait.
  FakeSystem fake;
  FakeClock& clock = fake.console.use_clock(FakeClock::standing_at(5000));
  TickTimer timer;
  timer.wait(fake.console, 500);
  EXPECT_EQ(clock.now(), 5501u);
  EXPECT_EQ(clock.sleeps(), Sleeps{501});
}

}  // namespace
