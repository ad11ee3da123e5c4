// The prompt that both pagers show between pages.

#ifndef MORVELIN_CONSOLE_PAGER_PROMPT_H_
#define MORVELIN_CONSOLE_PAGER_PROMPT_H_

#include "console/tick_timer.h"

/// The prompt of both pagers between pages.
const char kContinuePrompt[] = "(Continue,/All/Quit)";

/// Shows `prompt` on standard output no sooner than half a second after
/// `timer` last started, waits for a key and erases the prompt again.
/// Quit ends the process with `quit_code`. Returns 1 for All, 0 for any
/// other key (Continue).
int pager_prompt(TickTimer& timer, int quit_code, const char* prompt);

#endif  // MORVELIN_CONSOLE_PAGER_PROMPT_H_
