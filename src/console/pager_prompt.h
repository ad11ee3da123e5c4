// The prompt that both pagers show between pages.

#ifndef MORVELIN_CONSOLE_PAGER_PROMPT_H_
#define MORVELIN_CONSOLE_PAGER_PROMPT_H_

#include "console/tick_timer.h"
#include "platform/console.h"

/// The prompt of both pagers between pages.
const char kContinuePrompt[] = "(Continue,/All/Quit)";

/// What the key at a pager prompt asks for.
enum PagerKey {
  PAGER_CONTINUE,  // the next page (any key that is neither of the others)
  PAGER_ALL,       // no more prompts
  PAGER_QUIT,      // the end of the program, with nothing more printed
};

/// Shows `prompt` on standard output of `console` no sooner than half a second
/// after `timer` last started, waits for a key and erases the prompt again.
/// Returns what the key asks for.
PagerKey pager_prompt(Console& console, TickTimer& timer, const char* prompt);

#endif  // MORVELIN_CONSOLE_PAGER_PROMPT_H_
