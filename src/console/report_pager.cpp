#include "console/report_pager.h"

#include <stdarg.h>

#include "console/output.h"
#include "console/pager_prompt.h"
#include "platform/platform.h"

namespace {

// The screen width lines are counted in; the console's real width is not
// asked for.
const int kScreenColumns = 80;

// The prompt of a full page; All turns paging off for the rest of the run.
void prompt_for_next_page(const char* prompt) {
  report_pager.line_count = 0;
  if (pager_prompt(report_pager.timer, report_pager.quit_code, prompt))
    report_pager.page_lines = 0;
}

}  // namespace

ReportPager report_pager;

// lines = columns / 80, plus 1 when columns is not a multiple of 80; the
// closing line feed counts, and a two-byte character takes two columns.
// The count is the columns the printing reported: code page 932 bytes,
// with names in display columns on a UTF-8 console.
int screen_lines(int bytes) {
  if (bytes <= 0) return 0;
  return bytes / kScreenColumns + (bytes % kScreenColumns != 0);
}

int report_pager_setup(int enable, int quit_code) {
  report_pager.timer.wait(TICK_RESET);
  report_pager.quit_code = quit_code;
  // The lines counted so far stay: the entry counts one before any result.
  int height = enable ? platform().console_window_height() : 0;
  if (height <= 0) {
    report_pager.page_lines = 0;
    return 0;
  }
  // A page and its prompt line fill the window: window height - 2 lines
  // are printed without a prompt, the prompt follows the next one. One or
  // two rows leave no page at all.
  report_pager.page_lines = height - 2;
  return height;
}

void report_pager_count(int bytes, const char* prompt) {
  if (report_pager.page_lines < 1) return;
  report_pager.line_count += screen_lines(bytes);
  if (report_pager.line_count <= report_pager.page_lines) return;
  // The lines that overflowed the page are not carried over.
  prompt_for_next_page(prompt);
}

void report_pager_reserve(int bytes, const char* prompt) {
  if (report_pager.page_lines < 1 || report_pager.line_count == 0) return;
  // Text of one screen line is left to the count after it is printed.
  int lines = screen_lines(bytes);
  if (lines < 2) return;
  if (report_pager.line_count + lines <= report_pager.page_lines) return;
  prompt_for_next_page(prompt);
}

int report_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = out_vprintf(OUTPUT_STDOUT, format, args);
  va_end(args);
  report_pager_count(written, kContinuePrompt);
  return written;
}
