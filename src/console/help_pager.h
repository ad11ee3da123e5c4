// The pager of the help screen: the help decides where its pages break.

#ifndef MORVELIN_CONSOLE_HELP_PAGER_H_
#define MORVELIN_CONSOLE_HELP_PAGER_H_

#include "console/tick_timer.h"

struct HelpPager {
  int active = 0;
  int quit_code = 1;
  TickTimer timer;
};

/// Resets the pager's timer, stores `quit_code`, and switches prompting on
/// when standard output is a console. Returns the window height, or 0.
int help_pager_setup(HelpPager& pager, int quit_code);

/// Shows `prompt` and acts on the key, while the pager is active.
void help_pager_prompt(HelpPager& pager, const char* prompt);

#endif  // MORVELIN_CONSOLE_HELP_PAGER_H_
