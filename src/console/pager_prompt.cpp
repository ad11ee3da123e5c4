#include "console/pager_prompt.h"

#include <string.h>

#include "console/key_reader.h"
#include "console/output.h"
#include "platform/platform.h"

namespace {

// The least time between two prompts of one pager, so that a key held
// down turns at most one page per half second.
const uint32_t kPromptSpacing = 500;

}  // namespace

int pager_prompt(TickTimer& timer, int quit_code, const char* prompt) {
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
  // The normal exit flushes what is buffered.
  if (is_quit_key(key)) platform().exit_process(quit_code);
  return is_all_key(key);
}
