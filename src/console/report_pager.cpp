#include "console/report_pager.h"

#include <stdarg.h>

#include "console/output.h"
#include "console/pager_prompt.h"
#include "platform/console.h"

namespace {

// The prompt of a full page; All turns paging off for the rest of the run.
PagerKey prompt_for_next_page(Console& console, ReportPager& pager,
                              const char* prompt) {
  pager.line_count = 0;
  PagerKey key = pager_prompt(console, pager.timer, prompt);
  if (key == PAGER_ALL) pager.page_lines = 0;
  return key;
}

}  // namespace

// lines = columns / 80, plus 1 when columns is not a multiple of 80; the
// closing line feed counts, and a two-byte character takes two columns.
// The count is the columns the printing reported: code page 932 bytes,
// with names in display columns on a UTF-8 console.
int screen_lines(int bytes) {
  if (bytes <= 0) return 0;
  return bytes / kScreenColumns + (bytes % kScreenColumns != 0);
}

int report_pager_setup(Console& console, ReportPager& pager, bool enable) {
  pager.timer.wait(console, TICK_RESET);
  // The lines counted so far stay: the entry counts one before any result.
  int height = enable ? console.window_height() : 0;
  if (height <= 0) {
    pager.page_lines = 0;
    return 0;
  }
  // A page and its prompt line fill the window: window height - 2 lines
  // are printed without a prompt, the prompt follows the next one. One or
  // two rows leave no page at all.
  pager.page_lines = height - 2;
  return height;
}

PagerKey report_pager_count(Console& console, ReportPager& pager, int bytes,
                            const char* prompt) {
  if (pager.page_lines < 1) return PAGER_CONTINUE;
  pager.line_count += screen_lines(bytes);
  if (pager.line_count <= pager.page_lines) return PAGER_CONTINUE;
  // The lines that overflowed the page are not carried over.
  return prompt_for_next_page(console, pager, prompt);
}

PagerKey report_pager_reserve(Console& console, ReportPager& pager, int bytes,
                              const char* prompt) {
  if (pager.page_lines < 1 || pager.line_count == 0) return PAGER_CONTINUE;
  // Text of one screen line is left to the count after it is printed.
  int lines = screen_lines(bytes);
  if (lines < 2) return PAGER_CONTINUE;
  if (pager.line_count + lines <= pager.page_lines) return PAGER_CONTINUE;
  return prompt_for_next_page(console, pager, prompt);
}

PagerKey report_printf(Console& console, ReportPager& pager, const char* format,
                       ...) {
  va_list args;
  va_start(args, format);
  int written = out_vprintf(console, OUTPUT_STDOUT, format, args);
  va_end(args);
  return report_pager_count(console, pager, written, kContinuePrompt);
}
