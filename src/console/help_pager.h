// The pager of the help screen: the help decides where its pages break.

#ifndef MORVELIN_CONSOLE_HELP_PAGER_H_
#define MORVELIN_CONSOLE_HELP_PAGER_H_

#include "console/pager_prompt.h"
#include "console/tick_timer.h"

struct HelpPager {
  bool active = false;  // prompts are shown
  TickTimer timer;
};

/// Resets the pager's timer and switches prompting on when standard output
/// is a console. Returns the window height, or 0.
int help_pager_setup(Console& console, HelpPager& pager);

/// Shows `prompt` and acts on the key, while the pager is active. Returns
/// the key's PagerKey (PAGER_CONTINUE when no prompt was shown); the help
/// ends at PAGER_QUIT.
PagerKey help_pager_prompt(Console& console, HelpPager& pager,
                           const char* prompt);

#endif  // MORVELIN_CONSOLE_HELP_PAGER_H_
