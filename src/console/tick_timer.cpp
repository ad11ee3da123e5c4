#include "console/tick_timer.h"

#include "platform/platform.h"

void TickTimer::wait(uint32_t ms) {
  if (ms == TICK_RESET) {
    start_tick = platform().console.tick_count();
    pending = 0;
    return;
  }
  if (pending) {
    start_tick = platform().console.tick_count();
    pending = 0;
  }
  // elapsed = now - start_tick, taken modulo 2^32: a wait that spans the
  // wrap of the counter from 0xFFFFFFFF to 0 lasts as long as any other.
  // It sleeps for the time that is left, up to the first tick past the
  // limit, and looks again, as a sleep may end early.
  uint32_t now = platform().console.tick_count();
  for (uint32_t elapsed; (elapsed = now - start_tick) <= ms;
       now = platform().console.tick_count())
    platform().console.sleep_ms(ms - elapsed + 1);
  start_tick = now;
}
