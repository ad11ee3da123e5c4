#include "console/tick_timer.h"

#include "platform/platform.h"

void TickTimer::wait(uint32_t ms) {
  if (ms == TICK_RESET) {
    start_tick = platform().tick_count();
    pending = 0;
    return;
  }
  if (pending) {
    start_tick = platform().tick_count();
    pending = 0;
  }
  // elapsed = now - start_tick, taken modulo 2^32: a wait that spans the
  // wrap of the counter from 0xFFFFFFFF to 0 lasts as long as any other.
  // The counter is polled without sleeping, so the wait ends on the first
  // tick past the limit.
  uint32_t now = platform().tick_count();
  while (static_cast<uint32_t>(now - start_tick) <= ms)
    now = platform().tick_count();
  start_tick = now;
}
