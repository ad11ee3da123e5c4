#include "console/tick_timer.h"

#include "platform/console.h"

void TickTimer::wait(Console& console, uint32_t ms) {
  if (ms == TICK_RESET) {
    start_tick = console.tick_count();
    pending = false;
    return;
  }
  if (pending) {
    start_tick = console.tick_count();
    pending = false;
  }
  // elapsed = now - start_tick, taken modulo 2^32: a wait that spans the
  // wrap of the counter from 0xFFFFFFFF to 0 lasts as long as any other.
  // It sleeps for the time that is left, up to the first tick past the
  // limit, and looks again, as a sleep may end early.
  uint32_t now = console.tick_count();
  for (uint32_t elapsed; (elapsed = now - start_tick) <= ms;
       now = console.tick_count())
    console.sleep_ms(ms - elapsed + 1);
  start_tick = now;
}
