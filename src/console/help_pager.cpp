#include "console/help_pager.h"

#include "console/pager_prompt.h"
#include "platform/platform.h"

int help_pager_setup(HelpPager& pager, int quit_code) {
  pager.timer.wait(TICK_RESET);
  pager.quit_code = quit_code;
  int height = platform().console_window_height();
  if (height < 0) height = 0;
  pager.active = height != 0;
  return height;
}

void help_pager_prompt(HelpPager& pager, const char* prompt) {
  if (!pager.active) return;
  // The help chooses its page breaks; the pager counts no lines.
  if (pager_prompt(pager.timer, pager.quit_code, prompt))
    pager.active = 0;
}
