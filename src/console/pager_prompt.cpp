#include "console/pager_prompt.h"

#include <string.h>

#include "console/key_reader.h"
#include "console/output.h"
#include "platform/platform.h"

PagerKey pager_prompt(TickTimer& timer, const char* prompt) {
  // From the first prompt on, a key typed early, which the prompt then
  // discards, is not shown either.
  platform().quiet_keys();
  timer.wait(kPromptSpacing);
  // No line feed: the cursor waits behind the prompt, which must be on the
  // screen before the key is read.
  out_printf(OUTPUT_STDOUT, "%s", prompt);
  out_flush(OUTPUT_STDOUT);
  int key = read_key();
  timer.wait(TICK_RESET);
  // CR, as many spaces as the prompt has bytes, CR: the line is blank again
  // and the next output overwrites it.
  out_printf(OUTPUT_STDOUT, "\r");
  put_repeated(OUTPUT_STDOUT, ' ', static_cast<unsigned>(strlen(prompt)));
  out_printf(OUTPUT_STDOUT, "\r");
  if (is_quit_key(key)) return PAGER_QUIT;
  return is_all_key(key) ? PAGER_ALL : PAGER_CONTINUE;
}
