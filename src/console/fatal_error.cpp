#include "console/fatal_error.h"

#include <stdarg.h>

#include "console/output.h"
#include "text/command_texts.h"

void print_fatal_error(const char* format, ...) {
  out_printf(OUTPUT_STDERR, kFatalPrefix);
  va_list args;
  va_start(args, format);
  out_vprintf(OUTPUT_STDERR, format, args);
  va_end(args);
  out_printf(OUTPUT_STDERR, "\n");
}
