/*
 * Simulates millisecond time: reads and sleeps advance one wrapping 32-bit counter.
 */
#include "support/fake_clock.h"

uint32_t FakeClock::read() {
  last_read_ = now_;
  now_ += step_;
  return last_read_;
}

void FakeClock::sleep(uint32_t ms) {
  sleeps_.push_back(ms);
  now_ += ms - early_;
  early_ = 0;
}
