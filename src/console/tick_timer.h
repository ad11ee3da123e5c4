// The millisecond timer that keeps prompts at least half a second apart.

#ifndef MORVELIN_CONSOLE_TICK_TIMER_H_
#define MORVELIN_CONSOLE_TICK_TIMER_H_

#include <stdint.h>

#include "platform/console.h"

/// The wait argument that restarts a timer without waiting.
const uint32_t TICK_RESET = 0xFFFFFFFFu;

/// The least time in milliseconds between two prompts (the pagers' and the
/// inquiry's), so that a key held down answers at most one prompt per half
/// second.
const uint32_t kPromptSpacing = 500;

class TickTimer {
 public:
  /// Waits until more than `ms` milliseconds of `console`'s clock have
  /// passed since the last start, sleeping meanwhile, then restarts; TICK_RESET
  /// restarts at once. The first wait of a timer that was never started starts
  /// it first.
  void wait(Console& console, uint32_t ms);

  bool pending = true;  // never started yet
  uint32_t start_tick = 0;
};

#endif  // MORVELIN_CONSOLE_TICK_TIMER_H_
