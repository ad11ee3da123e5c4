#include "console/help_pager.h"

#include "console/pager_prompt.h"
#include "platform/platform.h"

HelpPager help_pager;

int help_pager_setup(int quit_code) {
  help_pager.timer.wait(TICK_RESET);
  help_pager.quit_code = quit_code;
  int height = platform().console_window_height();
  if (height < 0) height = 0;
  help_pager.active = height != 0;
  return height;
}

void help_pager_prompt(const char* prompt) {
  if (!help_pager.active) return;
  // The help chooses its page breaks; the pager counts no lines.
  if (pager_prompt(help_pager.timer, help_pager.quit_code, prompt))
    help_pager.active = 0;
}
