#include "run/inquiry.h"

#include "console/key_reader.h"
#include "console/output.h"
#include "console/tick_timer.h"
#include "platform/platform.h"
#include "run/report.h"

namespace {

// The Not answer: N, n, or 0xD0 (the N key in kana input mode).
int is_not_key(int key) { return key == 'N' || key == 'n' || key == 0xD0; }

}  // namespace

InquiryAnswer ask_inquiry(const char* display_name, int name_column_width,
                          TickTimer& timer) {
  // The name stands in its column while the prompt waits its turn.
  out_printf(OUTPUT_STDOUT, "%s%*s", display_name,
             name_padding(display_name, name_column_width), "");
  out_flush(OUTPUT_STDOUT);
  // From the first prompt on, a key typed early, which the prompt then
  // discards, is not shown either.
  platform().quiet_keys();
  timer.wait(kPromptSpacing);
  out_printf(OUTPUT_STDERR, "(Yes,/Not/All/Quit):");
  int key = read_key();
  timer.wait(TICK_RESET);
  if (is_quit_key(key)) {
    out_printf(OUTPUT_STDERR, "\n");
    return ANSWER_QUIT;
  }
  if (is_all_key(key)) {
    out_printf(OUTPUT_STDOUT, "\n");
    return ANSWER_ALL;
  }
  if (is_not_key(key)) {
    out_printf(OUTPUT_STDOUT, "\n");
    return ANSWER_NOT;
  }
  // Yes: the result follows on this line, right after the prompt.
  return ANSWER_YES;
}
