/*
 * Setup turns prompting on or off from the window height, and each prompt call obeys that flag.
 */
#include "console/help_pager.h"

#include "console/pager_prompt.h"
#include "platform/console.h"

int help_pager_setup(Console& console, HelpPager& pager) {
  pager.timer.wait(console, TICK_RESET);
  int height = console.window_height();
  // A negative height is treated like 0, which leaves prompting off.
  if (height < 0) height = 0;
  pager.active = height != 0;
  return height;
}

PagerKey help_pager_prompt(Console& console, HelpPager& pager,
                           const char* prompt) {
  if (!pager.active) return PAGER_CONTINUE;
  // The help chooses its page breaks; the pager counts no lines.
  PagerKey key = pager_prompt(console, pager.timer, prompt);
  // Later calls then return PAGER_CONTINUE without waiting for a key.
  if (key == PAGER_ALL) pager.active = false;
  return key;
}
