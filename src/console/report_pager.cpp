#include "console/report_pager.h"

#include <stdarg.h>

#include "console/output.h"

// Paging of the result list comes with the console dialogue; until then the
// pager is always off and only passes the text through.

ReportPager report_pager;

int screen_lines(int bytes) { return bytes / 80 + (bytes % 80 != 0); }

int report_pager_setup(int, int) { return 0; }

void report_pager_count(int, const char*) {}

void report_pager_reserve(int, const char*) {}

int report_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = out_vprintf(OUTPUT_STDOUT, format, args);
  va_end(args);
  report_pager_count(written, "(Continue,/All/Quit)");
  return written;
}
