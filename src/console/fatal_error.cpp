#include "console/fatal_error.h"

#include <stdarg.h>
#include <stdlib.h>

#include "console/output.h"

void fatal_error(const char* format, ...) {
  out_printf(OUTPUT_STDERR, "\n\a処理停止:");
  va_list args;
  va_start(args, format);
  out_vprintf(OUTPUT_STDERR, format, args);
  va_end(args);
  out_printf(OUTPUT_STDERR, "\n");
  platform().exit_process(1);
  abort();  // exit_process does not return; this tells the compiler so
}
