// A millisecond clock a test drives, in place of the system's, for the
// timer that spaces the prompts: it moves when it is read or slept on, or
// when the test says time has passed.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_CLOCK_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_CLOCK_H_

#include <stdint.h>

#include <vector>

class FakeClock {
 public:
  /// A clock that stands at `start` and moves only by the time a sleep
  /// takes and the time the test passes: a wait that read it in a loop
  /// would never end.
  static FakeClock standing_at(uint32_t start) { return FakeClock(start, 0); }

  /// A clock that every read moves a second on: every wait ends at once,
  /// so a test of what the prompts do spends no time between them.
  static FakeClock racing() { return FakeClock(0, 1000); }

  /// The counter as Console::tick_count gives it; the read moves it on by
  /// the clock's step. It wraps from 0xFFFFFFFF to 0.
  uint32_t read();

  /// Notes the sleep and moves the clock on by `ms`, less what the sleep
  /// was cut short by (wake_early).
  void sleep(uint32_t ms);

  /// Time taken between two reads: the work done between two prompts.
  void pass(uint32_t ms) { now_ += ms; }

  /// The next sleep ends `ms` early, as a signal ends a POSIX sleep.
  void wake_early(uint32_t ms) { early_ = ms; }

  /// What the next read returns.
  uint32_t now() const { return now_; }

  /// What the last read returned.
  uint32_t last_read() const { return last_read_; }

  /// Every sleep, in ms.
  const std::vector<uint32_t>& sleeps() const { return sleeps_; }

 private:
  FakeClock(uint32_t start, uint32_t step) : now_(start), step_(step) {}

  uint32_t now_;
  uint32_t step_;
  uint32_t early_ = 0;
  uint32_t last_read_ = 0;
  std::vector<uint32_t> sleeps_;
};

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_CLOCK_H_
