#include "console/pager_prompt.h"

#include <string.h>

#include "console/key_reader.h"
#include "console/output.h"

PagerKey pager_prompt(Console& console, TickTimer& timer, const char* prompt) {
  // From the first prompt on, a key typed early, which the prompt then
  // discards, is not shown either.
  console.quiet_keys();
  timer.wait(console, kPromptSpacing);
  // No line feed: the cursor waits behind the prompt, which must be on the
  // screen before the key is read.
  out_printf(console, OUTPUT_STDOUT, "%s", prompt);
  out_flush(console, OUTPUT_STDOUT);
  int key = read_key(console);
  timer.wait(console, TICK_RESET);
  // CR, as many spaces as the prompt has bytes, CR: the line is blank again
  // and the next output overwrites it.
  out_printf(console, OUTPUT_STDOUT, "\r");
  put_repeated(console, OUTPUT_STDOUT, ' ',
               static_cast<unsigned>(strlen(prompt)));
  out_printf(console, OUTPUT_STDOUT, "\r");
  if (is_quit_key(key)) return PAGER_QUIT;
  return is_all_key(key) ? PAGER_ALL : PAGER_CONTINUE;
}
