// The pager of the result list.

#ifndef MORVELIN_CONSOLE_REPORT_PAGER_H_
#define MORVELIN_CONSOLE_REPORT_PAGER_H_

#include "console/pager_prompt.h"
#include "console/tick_timer.h"

/// The screen width lines are counted in; the console's real width is not
/// asked for.
const int kScreenColumns = 80;

struct ReportPager {
  int page_lines = 0;  // lines a page may take without a prompt; < 1: off
  int line_count = 0;  // screen lines counted since the last prompt
  TickTimer timer;
};

/// The screen lines a text of `bytes` columns (code page 932 bytes, names
/// in display columns) takes in 80 columns.
int screen_lines(int bytes);

/// Sets the pager up: on when `enable` and standard output is a console.
/// Returns the window height, or 0 when paging is off.
int report_pager_setup(Console& console, ReportPager& pager, bool enable);

// The three below return the key of the prompt they showed, PAGER_CONTINUE
// when they showed none; at PAGER_QUIT the caller prints nothing more and
// the program ends.

/// Counts the screen lines of `bytes` just printed; prompts with `prompt`
/// when the page is over-full.
PagerKey report_pager_count(Console& console, ReportPager& pager, int bytes,
                            const char* prompt);

/// Prompts first when text of `bytes` (two screen lines or more) would not
/// fit on the page.
PagerKey report_pager_reserve(Console& console, ReportPager& pager, int bytes,
                              const char* prompt);

/// Prints to standard output and counts the columns written.
PagerKey report_printf(Console& console, ReportPager& pager, const char* format,
                       ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

#endif  // MORVELIN_CONSOLE_REPORT_PAGER_H_
